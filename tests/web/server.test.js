// tools/serve-web.js serves its folder and nothing else: the types the browser needs, the page's
// policy as a header, no listing, no path out of the folder, reading only; each file with a tag
// that a request can revalidate, and in the compressed form the request accepts.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { startServer, CONTENT_SECURITY_POLICY, HEADER_POLICY } =
    require('../../tools/serve-web.js');
const { compress } = require('../../tools/compress-web.js');

// A folder to serve inside a folder holding a secret beside it.
const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'weft-serve-'));
const root = path.join(outside, 'web');
fs.mkdirSync(path.join(root, 'sub'), { recursive: true });
fs.writeFileSync(path.join(outside, 'secret.txt'), 'secret');
const FILES = {
    'index.html': ['<!doctype html>', 'text/html; charset=utf-8'],
    'page.css': ['body {}', 'text/css; charset=utf-8'],
    'page.js': ['void 0;', 'text/javascript; charset=utf-8'],
    'weft.wasm': ['\0asm\x01\0\0\0', 'application/wasm'],
    'logo.jpg': ['\xff\xd8\xff', 'image/jpeg'],
    'sub/index.html': ['<p>sub</p>', 'text/html; charset=utf-8'],
};
for (const [name, [content]] of Object.entries(FILES))
    fs.writeFileSync(path.join(root, name), content, 'latin1');
// As the build does: the brotli and gzip forms beside the text and the module, none beside the
// JPEG. Long enough for compression to pay.
const SCRIPT = `${'function tick() { return frame + 1; }\n'.repeat(40)}`;
fs.writeFileSync(path.join(root, 'script.js'), SCRIPT);
for (const name of ['index.html', 'page.css', 'page.js', 'weft.wasm', 'script.js'])
    compress(path.join(root, name));

let server;
let port;
test.before(async () => {
    server = await startServer(root, 0);
    port = server.address().port;
});
test.after(() => {
    server.close();
    fs.rmSync(outside, { recursive: true, force: true });
});

// The raw request line's path is sent as written: no client-side normalisation of "..". The
// body is as sent, not decoded; bytes holds it as bytes.
function request(method, rawPath, headers = {}) {
    return new Promise((resolve, reject) => {
        const req = http.request({ host: '127.0.0.1', port, method, path: rawPath, headers },
            (res) => {
                const chunks = [];
                res.on('data', (chunk) => chunks.push(chunk));
                res.on('end', () => {
                    const bytes = Buffer.concat(chunks);
                    resolve({ status: res.statusCode, headers: res.headers, bytes,
                        body: bytes.toString('latin1') });
                });
            });
        req.on('error', reject);
        req.end();
    });
}

test('each file comes with its type, the policy and nosniff', async () => {
    for (const [name, [content, type]] of Object.entries(FILES)) {
        const reply = await request('GET', `/${name}`);
        assert.equal(reply.status, 200, name);
        assert.equal(reply.body, content, name);
        assert.equal(reply.headers['content-type'], type, name);
        assert.equal(reply.headers['content-security-policy'], HEADER_POLICY, name);
        assert.equal(reply.headers['x-content-type-options'], 'nosniff', name);
    }
});

test('a folder is served by its index.html and never listed', async () => {
    assert.equal((await request('GET', '/')).body, FILES['index.html'][0]);
    assert.equal((await request('GET', '/?seed=12')).body, FILES['index.html'][0]);
    assert.equal((await request('GET', '/sub/')).body, FILES['sub/index.html'][0]);
    fs.rmSync(path.join(root, 'sub', 'index.html'));
    const listing = await request('GET', '/sub/');
    fs.writeFileSync(path.join(root, 'sub', 'index.html'), FILES['sub/index.html'][0]);
    assert.equal(listing.status, 404);
    assert.equal((await request('GET', '/sub')).status, 404);
    assert.equal((await request('GET', '/missing.js')).status, 404);
});

test('no path reaches outside the folder', async () => {
    const attempts = ['/../secret.txt', '/sub/../../secret.txt', '/%2e%2e/secret.txt',
        '/%2E%2E%2Fsecret.txt', '/sub/%2e%2e/%2e%2e/secret.txt', '/..%2fsecret.txt',
        '/..%5csecret.txt', '/%252e%252e/secret.txt', '/web/../secret.txt', '/%00index.html',
        '/%zz', '//etc/passwd', `/${outside}/secret.txt`, '/sub/..', '/..'];
    for (const attempt of attempts) {
        const reply = await request('GET', attempt);
        assert.ok(reply.status === 400 || reply.status === 404, `${attempt}: ${reply.status}`);
        assert.doesNotMatch(reply.body, /secret|root:/, attempt);
    }
});

test('only GET and HEAD', async () => {
    const head = await request('HEAD', '/weft.wasm');
    assert.equal(head.status, 200);
    assert.equal(head.body, '');
    assert.equal(head.headers['content-length'], String(FILES['weft.wasm'][0].length));
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
        const reply = await request(method, '/index.html');
        assert.equal(reply.status, 405, method);
        assert.equal(reply.headers.allow, 'GET, HEAD', method);
    }
});

test("the header's policy is the page's and keeps the page out of every frame", () => {
    // A <meta> policy cannot hold frame-ancestors: only the header can say it.
    assert.equal(HEADER_POLICY, `${CONTENT_SECURITY_POLICY}; frame-ancestors 'none'`);
    assert.doesNotMatch(CONTENT_SECURITY_POLICY, /frame-ancestors/);
});

test('a request holding the tag of the file it would get is answered 304', async () => {
    const first = await request('GET', '/page.js');
    const tag = first.headers.etag;
    assert.match(tag, /^"[^"]+"$/, 'a strong tag');
    assert.equal(first.headers['cache-control'], 'no-cache');
    assert.equal(first.headers.vary, 'Accept-Encoding');
    const modified = first.headers['last-modified'];
    assert.ok(!Number.isNaN(Date.parse(modified)), modified);
    const earlier = new Date(Date.parse(modified) - 1000).toUTCString();
    // [conditions, whether the copy they describe is the current one]
    const cases = [
        [{ 'If-None-Match': tag }, true],
        [{ 'If-None-Match': `W/${tag}` }, true],
        [{ 'If-None-Match': `"other", ${tag}` }, true],
        [{ 'If-None-Match': '*' }, true],
        [{ 'If-None-Match': '"other"' }, false],
        [{ 'If-None-Match': tag.slice(0, -2) + '"' }, false],
        [{ 'If-Modified-Since': modified }, true],
        [{ 'If-Modified-Since': earlier }, false],
        [{ 'If-Modified-Since': 'not a date' }, false],
        // The tag decides where the request has both.
        [{ 'If-None-Match': '"other"', 'If-Modified-Since': modified }, false],
    ];
    for (const method of ['GET', 'HEAD']) {
        for (const [conditions, unchanged] of cases) {
            const what = `${method} ${JSON.stringify(conditions)}`;
            const reply = await request(method, '/page.js', conditions);
            assert.equal(reply.status, unchanged ? 304 : 200, what);
            assert.equal(reply.headers.etag, tag, what);
            assert.equal(reply.headers.vary, 'Accept-Encoding', what);
            assert.equal(reply.headers['content-security-policy'], HEADER_POLICY, what);
            const sent = unchanged || method === 'HEAD' ? '' : FILES['page.js'][0];
            assert.equal(reply.body, sent, what);
        }
    }
});

test('a changed file has a new tag, even at the same time and size', async () => {
    const file = path.join(root, 'page.css');
    const before = await request('GET', '/page.css');
    const { mtime } = fs.statSync(file);
    fs.writeFileSync(file, 'body{}\n');
    fs.utimesSync(file, mtime, mtime);
    try {
        const after = await request('GET', '/page.css', { 'If-None-Match': before.headers.etag });
        assert.equal(after.status, 200);
        assert.equal(after.body, 'body{}\n');
        assert.notEqual(after.headers.etag, before.headers.etag);
        assert.equal(after.headers['last-modified'], before.headers['last-modified']);
        assert.equal((await request('GET', '/page.css',
            { 'If-None-Match': after.headers.etag })).status, 304);
    } finally {
        fs.writeFileSync(file, FILES['page.css'][0]);
        fs.utimesSync(file, mtime, mtime);
    }
});

function decode(coding, bytes) {
    if (coding === 'br') return zlib.brotliDecompressSync(bytes);
    if (coding === 'gzip') return zlib.gunzipSync(bytes);
    return bytes;
}

test('each file in the form the request accepts, with its type, length and tag', async () => {
    // [Accept-Encoding (undefined: none sent), the coding sent (undefined: the file as it is)]
    const cases = [
        [undefined, undefined],
        ['', undefined],
        ['gzip, deflate, br, zstd', 'br'],
        ['gzip', 'gzip'],
        ['x-gzip', 'gzip'],
        ['BR', 'br'],
        ['deflate', undefined],
        ['br;q=0, gzip', 'gzip'],
        ['br;q=0.000, gzip', 'gzip'],
        ['gzip;q=0, br', 'br'],
        ['br;q=0, gzip;q=0', undefined],
        ['br;q=0.5, gzip;q=0.8', 'gzip'],
        ['br ; q=0.9 , gzip;q=0.9', 'br'],
        ['br;q=abc, gzip', 'gzip'],
        ['br;q=1.5, gzip', 'gzip'],
        ['identity', undefined],
        ['gzip;q=0.5, identity', undefined],
        ['identity;q=0, gzip', 'gzip'],
        ['*', 'br'],
        ['*;q=0, gzip', 'gzip'],
        ['*;q=0, identity', undefined],
    ];
    for (const name of ['script.js', 'index.html', 'weft.wasm']) {
        const original = fs.readFileSync(path.join(root, name));
        const tags = new Map();
        for (const [accepted, coding] of cases) {
            const what = `${name} for ${JSON.stringify(accepted)}`;
            const headers = accepted === undefined ? {} : { 'Accept-Encoding': accepted };
            const reply = await request('GET', `/${name}`, headers);
            assert.equal(reply.status, 200, what);
            assert.equal(reply.headers['content-encoding'], coding, what);
            assert.equal(reply.headers.vary, 'Accept-Encoding', what);
            assert.equal(reply.headers['content-type'], FILES[name]?.[1] ??
                'text/javascript; charset=utf-8', what);
            assert.equal(reply.headers['content-length'], String(reply.bytes.length), what);
            assert.deepEqual(decode(coding, reply.bytes), original, what);
            if (coding !== undefined && name === 'script.js')
                assert.ok(reply.bytes.length < original.length / 4, `${what}: compressed`);
            const head = await request('HEAD', `/${name}`, headers);
            assert.equal(head.body, '', what);
            assert.equal(head.headers['content-length'], reply.headers['content-length'], what);
            assert.equal(head.headers['content-encoding'], coding, what);
            assert.equal(head.headers.etag, reply.headers.etag, what);
            // One tag for each form: a cache never takes one for another.
            const form = coding ?? 'identity';
            assert.equal(tags.get(reply.headers.etag) ?? form, form, what);
            tags.set(reply.headers.etag, form);
            // A copy in one form does not revalidate another.
            const other = await request('GET', `/${name}`, { ...headers,
                'If-None-Match': reply.headers.etag });
            assert.equal(other.status, 304, what);
        }
        assert.equal(tags.size, 3, `${name}: three forms, three tags`);
    }
});

test('a request that accepts no form there is gets 406', async () => {
    for (const [name, accepted] of [['page.js', 'identity;q=0'], ['page.js', '*;q=0'],
        ['logo.jpg', 'identity;q=0, br'], ['logo.jpg', 'gzip, *;q=0']]) {
        const reply = await request('GET', `/${name}`, { 'Accept-Encoding': accepted });
        assert.equal(reply.status, 406, `${name} for ${accepted}`);
    }
    // Where there is no compressed form, the file as it is.
    const logo = await request('GET', '/logo.jpg', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(logo.status, 200);
    assert.equal(logo.headers['content-encoding'], undefined);
    assert.equal(logo.body, FILES['logo.jpg'][0]);
});

test('a compressed form older than its file is not sent', async () => {
    const file = path.join(root, 'script.js');
    const past = new Date(Date.now() - 3600 * 1000);
    for (const suffix of ['.br', '.gz']) fs.utimesSync(file + suffix, past, past);
    try {
        const reply = await request('GET', '/script.js', { 'Accept-Encoding': 'br, gzip' });
        assert.equal(reply.headers['content-encoding'], undefined);
        assert.equal(reply.body, SCRIPT);
    } finally {
        compress(file);
    }
    const fresh = await request('GET', '/script.js', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(fresh.headers['content-encoding'], 'br');
});

test('the compressed forms are not served under their own names', async () => {
    for (const name of ['/page.js.br', '/page.js.gz', '/weft.wasm.br', '/index.html.gz']) {
        assert.ok(fs.existsSync(path.join(root, name)), name);
        for (const method of ['GET', 'HEAD']) {
            const reply = await request(method, name, { 'Accept-Encoding': 'br, gzip' });
            assert.equal(reply.status, 404, `${method} ${name}`);
        }
    }
});

test('the compressed forms are the same bytes on every run', () => {
    const file = path.join(root, 'script.js');
    const before = ['.br', '.gz'].map((suffix) => fs.readFileSync(file + suffix));
    compress(file);
    const after = ['.br', '.gz'].map((suffix) => fs.readFileSync(file + suffix));
    assert.deepEqual(after, before);
    // gzip's header: no time (bytes 4 to 7) and no system (byte 9).
    assert.deepEqual([...before[1].subarray(4, 8)], [0, 0, 0, 0]);
    assert.equal(before[1][9], 255);
});
