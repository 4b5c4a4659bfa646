// The page is small and quick: its files together under 300 KB, and the first frame of a run
// within 300 ms of the page's request on localhost, in a browser that has not seen it before.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./harness.js');

const LIMIT_BYTES = 300 * 1000;
const LIMIT_MS = 300;

// The first load of the page in a new browser, with Start clicked in the very task that makes
// the page ready: what is timed is the page's own work, not the test's round trips.
let session;
let page;
test.before(async () => {
    session = await web.open();
    page = await web.load(session, '', web.VIEWPORT, () => {
        // Before the page's script, the document has no element yet: the whole is watched.
        const watch = new MutationObserver(() => {
            if (document.documentElement.dataset.ready !== 'true') return;
            watch.disconnect();
            document.getElementById('Button1').click();
        });
        watch.observe(document, { attributes: true, attributeFilter: ['data-ready'],
            subtree: true });
    });
});
test.after(() => session.close());

test('the first frame is on the canvas within 300 ms of the request', async () => {
    // The mark's time counts from the start of the navigation: the page's request.
    const firstFrame = await page.evaluate(() => new Promise((resolve) => {
        const wait = () => {
            const [mark] = performance.getEntriesByName('weftwork-first-frame');
            if (mark) resolve(mark.startTime);
            else setTimeout(wait, 1);
        };
        wait();
    }));
    console.log(`# from the page's request to the first frame: ${firstFrame.toFixed(1)} ms`);
    assert.ok(firstFrame < LIMIT_MS, `${firstFrame} ms`);
    assert.deepEqual(page.problems, []);
});

test('the files the page loads are under 300 KB, with one module', async () => {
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
});
