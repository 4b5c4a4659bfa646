// A run seeded through the page's address gives the desktop's frame to the bit, on an ordinary
// screen and on a high-density one alike, and from either module: Chromium has WebAssembly SIMD
// and gets the module built with it; an engine without SIMD gets the other.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

let session;
test.before(async () => {
    session = await web.open();
});
test.after(() => session.close());

// The run of tests/SeededRun.json at the device scale given: the canvas's size in pixels, and the
// hash of the frame at its top-left once the file's count of ticks has run.
// Without SIMD: the page's probe of the engine is told that it has none.
async function seededFrame(deviceScaleFactor, { withoutSimd = false } = {}) {
    const run = web.seededRun();
    const page = await web.load(session, { query: `?seed=${run.seed}`,
        viewport: { ...web.VIEWPORT, deviceScaleFactor },
        beforePage: withoutSimd ? () => { WebAssembly.validate = () => false; } : null });
    const module = await page.evaluate(() => document.documentElement.dataset.module);
    const modules = page.requests.map((request) => new URL(request.url()).pathname)
        .filter((name) => name.endsWith('.wasm'));
    const stoppedAt = await web.runSeeded(page, run.ticks, run.knockAfterStart);
    assert.equal(stoppedAt, run.ticks, 'the run is stopped at the tick that shows the count');
    const size = await page.$eval('#PaintBox1', (canvas) => [canvas.width, canvas.height]);
    const scaling = await page.$eval('#PaintBox1', (canvas) => getComputedStyle(canvas)
        .imageRendering);
    const hash = await web.canvasHash(page, run.frameWidth, run.frameHeight);
    assert.deepEqual(page.problems, []);
    await page.close();
    return { run, size, scaling, hash, module, modules };
}

test('the seeded run ends on the desktop frame', async () => {
    const { run, size, hash, module, modules } = await seededFrame(1);
    console.log(`# seed ${run.seed}, ${run.ticks} ticks: frame ${hash}, the desktop's ${run.hash}`);
    assert.deepEqual(size, [run.width, run.height]);
    assert.equal(module, 'weftwork', 'an engine with SIMD gets the module built with it');
    assert.deepEqual(modules, ['/weftwork.wasm']);
    assert.equal(hash, run.hash);
});

test('an engine without SIMD gets the other module, and the same frame', async () => {
    const { run, hash, module, modules } = await seededFrame(1, { withoutSimd: true });
    assert.equal(module, 'weftwork-scalar');
    assert.deepEqual(modules, ['/weftwork-scalar.wasm']);
    assert.equal(hash, run.hash);
});

test('on a high-density screen the canvas keeps its CSS size and the same frame', async () => {
    const { run, size, scaling, hash } = await seededFrame(2);
    assert.deepEqual(size, [run.width, run.height], 'one canvas pixel per CSS pixel');
    assert.equal(scaling, 'pixelated', 'scaled up crisp');
    assert.equal(hash, run.hash);
});
