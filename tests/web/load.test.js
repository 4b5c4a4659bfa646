// The page is small and quick: its files together under 300 KB; and the time from the page's
// request to the first frame of a run, on localhost, measured and printed. The time is a figure
// to read (the aim is under 300 ms), not a condition of the test: on a machine busy with other
// work it says more about the machine than about the page.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./harness.js');

const LIMIT_BYTES = 300 * 1000;
const LOADS = 3;

let session;
test.before(async () => {
    session = await web.open();
});
test.after(() => session.close());

// The page loaded in a new tab that the browser has started (its first navigation, to a file
// that is not there, takes the renderer's start-up), with Start clicked in the very task that
// makes the page ready: what is timed is the page's own work, not the test's round trips.
function loadAndStart() {
    return web.load(session, { warm: true, beforePage: web.startWhenReady });
}

test('the first frame of a run reaches the canvas, timed from the request', async () => {
    // Other work on the machine only ever adds to the time: the best of a few loads is the
    // page's.
    const times = [];
    for (let load = 0; load < LOADS; ++load) {
        const page = await loadAndStart();
        times.push(await web.firstFrameTime(page));
        assert.deepEqual(page.problems, []);
        await page.close();
    }
    console.log(`# from the page's request to the first frame: ${Math.min(...times).toFixed(1)}` +
        ` ms, the best of ${times.map((time) => time.toFixed(1)).join(', ')}`);
});

test('the files the page loads are under 300 KB, with one module', async () => {
    const page = await loadAndStart();
    await web.firstFrameTime(page);
    const files = page.requests.map((request) => {
        const name = new URL(request.url()).pathname;
        return name.endsWith('/') ? `${name}index.html` : name;
    });
    const sizes = files.map((name) => fs.statSync(path.join(web.PAGE_DIR, name)).size);
    const total = sizes.reduce((sum, size) => sum + size, 0);
    console.log(`# the page's files: ${total} bytes (${files.map((name, i) =>
        `${name.slice(1)} ${sizes[i]}`).join(', ')})`);
    for (const kind of ['.html', '.css', '.js', '.wasm'])
        assert.ok(files.some((name) => name.endsWith(kind)), `a ${kind} file is loaded`);
    assert.equal(files.filter((name) => name.endsWith('.wasm')).length, 1, 'one module');
    assert.ok(total < LIMIT_BYTES, `${total} bytes`);
    await page.close();
});
