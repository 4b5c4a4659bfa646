// The page as tools/serve-web.js serves it, in Chromium: what a first load and a reload bring
// over the network, with compression and without; and no other site can show it in a frame.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const web = require('./harness.js');

// A reload of the unchanged page: a request and a 304 of headers for each file.
const WARM_LIMIT_BYTES = 5000;

let session;
test.before(async () => {
    session = await web.open();
});
test.after(() => session.close());

// A first load in a browser context of its own (an empty cache), then a reload. For each, the
// files as they came over the network: the status and coding on the wire, and the bytes
// received, headers and body (Chromium's encodedDataLength). Without compression: the browser
// asks for the files as they are.
async function loadTwice({ compressed }) {
    const context = await session.browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport(web.VIEWPORT);
        const network = await page.createCDPSession();
        await network.send('Network.enable');
        if (!compressed) {
            await network.send('Network.setExtraHTTPHeaders',
                { headers: { 'Accept-Encoding': 'identity' } });
        }
        let files = new Map();
        const file = (id) => files.get(id) ?? files.set(id, {}).get(id);
        network.on('Network.requestWillBeSent', ({ requestId, request }) => {
            file(requestId).path = new URL(request.url).pathname;
        });
        // What came on the wire, not what the cache made of a 304.
        network.on('Network.responseReceivedExtraInfo', ({ requestId, statusCode, headers }) => {
            const lowerCase = Object.fromEntries(Object.entries(headers)
                .map(([name, value]) => [name.toLowerCase(), value]));
            Object.assign(file(requestId),
                { status: statusCode, coding: lowerCase['content-encoding'] ?? 'none' });
        });
        network.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
            file(requestId).bytes = encodedDataLength;
        });
        const settle = async () => {
            await web.waitReady(page);
            await page.waitForNetworkIdle({ idleTime: 200 });
            const loaded = [...files.values()];
            files = new Map();
            return { files: loaded, bytes: loaded.reduce((sum, one) => sum + one.bytes, 0) };
        };
        await page.goto(`${session.origin}/`);
        const cold = await settle();
        await page.reload();
        const warm = await settle();
        return { cold, warm };
    } finally {
        await context.close();
    }
}

const summary = (load) => `${load.bytes} bytes (${load.files.map((one) =>
    `${one.path} ${one.status} ${one.coding} ${one.bytes}`).join(', ')})`;

test('a first load brings the compressed files, a reload only 304s', async () => {
    const compressed = await loadTwice({ compressed: true });
    const plain = await loadTwice({ compressed: false });
    for (const [what, { cold, warm }] of [['with compression', compressed],
        ['without compression', plain]]) {
        console.log(`# first load ${what}: ${summary(cold)}`);
        console.log(`# reload ${what}: ${summary(warm)}`);
        assert.ok(cold.files.every((one) => one.status === 200), summary(cold));
        assert.ok(warm.files.every((one) => one.status === 304), summary(warm));
        // Each of the page's files again (the browser may ask for the icon or not, in its time).
        for (const { path } of cold.files.filter((one) => !one.path.endsWith('.svg')))
            assert.ok(warm.files.some((one) => one.path === path), `${path} again`);
        assert.ok(warm.bytes < WARM_LIMIT_BYTES, `reload ${what}: ${summary(warm)}`);
    }
    // Every file but the JPEG in brotli, and none at all when the browser asks for none.
    for (const one of compressed.cold.files)
        assert.equal(one.coding, one.path.endsWith('.jpg') ? 'none' : 'br', one.path);
    assert.ok(plain.cold.files.every((one) => one.coding === 'none'), summary(plain.cold));
    for (const kind of ['/', '.css', '.js', '.wasm'])
        assert.ok(compressed.cold.files.some((one) => one.path.endsWith(kind)), kind);
    assert.ok(compressed.cold.bytes < plain.cold.bytes / 2,
        `${compressed.cold.bytes} against ${plain.cold.bytes}`);
});

// The frames of a page of no origin holding one frame of the address given.
async function framesOf(url) {
    const page = await session.browser.newPage();
    try {
        // setContent resolves once the document and its frame have loaded (or failed).
        await page.setContent(`<iframe src="${url}"></iframe>`);
        return await Promise.all(page.frames().filter((frame) => frame !== page.mainFrame())
            .map(async (frame) => ({ url: frame.url(),
                canvas: await frame.evaluate(() => document.getElementById('PaintBox1') !== null),
                text: await frame.evaluate(() => document.body?.textContent.trim()) })));
    } finally {
        await page.close();
    }
}

test('no other site shows the page in a frame', async () => {
    // Where a server sends no such policy, the frame shows what it serves.
    const plain = http.createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html' });
        response.end('<p>framed</p>');
    });
    await new Promise((resolve) => plain.listen(0, '127.0.0.1', resolve));
    try {
        const plainUrl = `http://127.0.0.1:${plain.address().port}/`;
        const [framed] = await framesOf(plainUrl);
        assert.equal(framed.url, plainUrl);
        assert.equal(framed.text, 'framed');
    } finally {
        plain.close();
    }
    const [refused] = await framesOf(`${session.origin}/`);
    assert.notEqual(refused.url, `${session.origin}/`);
    assert.equal(refused.canvas, false);
});
