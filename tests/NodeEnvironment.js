// Emscripten's C library starts with an environment of its own: the test programs take node's,
// where ctest sets GoogleTest's shard.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
    Object.assign(ENV, process.env);
});
