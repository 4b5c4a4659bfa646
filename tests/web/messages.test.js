// What the page says in words: that it is loading (on a slow link, with every command that
// cannot run yet disabled), what it needs without scripts, why it could not load, a seed it
// cannot use, a picture too large for memory, and a run halted by the cloth leaving the
// picture.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

let session;
test.before(async () => {
    session = await web.open();
});
test.after(() => session.close());

// Whether each element is shown, and its words.
function notices(page, ids) {
    return page.evaluate((list) => Object.fromEntries(list.map((id) => {
        const element = document.getElementById(id);
        return [id, element && element.getClientRects().length > 0 ? element.textContent : null];
    })), ids);
}

const disabled = (page, ids) => page.evaluate((list) =>
    list.filter((id) => document.getElementById(id).disabled), ids);

const RUN_COMMANDS = ['Button1', 'Button2', 'Button3', 'Button4', 'Button7'];

// A link of 400 kbit/s each way and 400 ms round trips, no cache: the page's files take
// seconds to come.
async function slowLink(page) {
    await page.setCacheEnabled(false);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 400,
        downloadThroughput: 400 * 1000 / 8, uploadThroughput: 400 * 1000 / 8 });
}

test('on a slow link the picture says it is loading, and no run command is on', async () => {
    const page = await web.load(session, { ready: false, beforeLoad: slowLink,
        beforePage: web.startWhenReady });
    // The document, its style and both scripts are there; the module is still on its way.
    const loading = await notices(page, ['LoadingNotice']);
    const off = await disabled(page, RUN_COMMANDS);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true',
        { timeout: 120000 });
    const firstFrame = await web.firstFrameTime(page);
    console.log(`# on the slow link, from the page's request to the first frame: ` +
        `${(firstFrame / 1000).toFixed(2)} s`);
    // Two round trips after the page: the page's own files are asked for by the document, and
    // the module by the page's script as it starts.
    const asker = (request) => {
        const initiator = request.initiator();
        const frame = initiator.stack && initiator.stack.callFrames[0];
        const url = frame ? frame.url : initiator.url;
        return url ? new URL(url).pathname : initiator.type;
    };
    // (The icon is the browser's own request.)
    const askers = Object.fromEntries(page.requests
        .filter((request) => !request.url().endsWith('/weftwork.svg'))
        .map((request) => [new URL(request.url()).pathname, asker(request)]));
    assert.deepEqual(askers, { '/': 'other', '/page.css': '/', '/page.js': '/', '/weftwork.js': '/',
        '/logo.jpg': '/', '/weftwork.wasm': '/page.js' });
    assert.match(loading.LoadingNotice || '', /^Loading Weftwork/);
    assert.deepEqual(off, RUN_COMMANDS, 'every run command disabled while loading');
    assert.deepEqual(await notices(page, ['LoadingNotice']), { LoadingNotice: null });
    assert.deepEqual(page.problems, []);
    await page.close();
});

test('with scripts off the page says what it needs', async () => {
    const page = await web.load(session, { ready: false,
        beforeLoad: (tab) => tab.setJavaScriptEnabled(false) });
    const shown = await notices(page, ['LoadingNotice', 'NoScriptNotice']);
    assert.equal(shown.LoadingNotice, null, 'nothing says it is loading');
    assert.match(shown.NoScriptNotice || '', /Turn on JavaScript/);
    await page.close();
});

// Answers the page's request for a file with a reply of the test's.
function replacing(file, reply) {
    return async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
            if (new URL(request.url()).pathname === file) request.respond(reply);
            else request.continue();
        });
    };
}

// What the user is told, whole; the browser's own words in parentheses aside.
const exactly = (text) => new RegExp(`^${text.replace(/[.()^$]/g, '\\$&')
    .replace('<why>', '\\(.+\\)')}$`);
const LOAD_FAILURES = [
    ['the module missing', { beforeLoad: replacing('/weftwork.wasm', { status: 404, body: '' }) },
        'Weftwork could not be loaded: the page could not fetch its module, weftwork.wasm ' +
        '(HTTP 404). Check the connection and reload the page.'],
    ['the module not WebAssembly', { beforeLoad: replacing('/weftwork.wasm',
        { status: 200, contentType: 'application/wasm', body: 'not a module' }) },
        'Weftwork could not start: this browser could not compile its WebAssembly module ' +
        'weftwork.wasm <why>. Reload the page, or open it in a current browser with WebAssembly.'],
    ['its script missing', { beforeLoad: replacing('/weftwork.js', { status: 404, body: '' }) },
        'Weftwork could not be loaded: the page could not fetch its script weftwork.js. Check ' +
        'the connection and reload the page.'],
    ['no WebAssembly in the browser', { beforePage: () => { delete window.WebAssembly; } },
        'Weftwork needs WebAssembly, which this browser lacks or has turned off. Open the page ' +
        'in a current browser with WebAssembly turned on.'],
];

for (const [name, options, message] of LOAD_FAILURES) {
    test(`${name}: the page says so, and what to do`, async () => {
        const page = await web.load(session, { ready: false, ...options });
        await page.waitForFunction(() => !document.getElementById('Failure').hidden,
            { timeout: 20000 });
        const shown = await notices(page, ['LoadingNotice', 'FailureText']);
        assert.match(shown.FailureText || '', exactly(message));
        assert.equal(shown.LoadingNotice, null, 'no longer loading');
        assert.deepEqual(await disabled(page, RUN_COMMANDS), RUN_COMMANDS);
        await page.close();
    });
}

test('without the page\'s script the picture says, after a while, what to do', async () => {
    const page = await web.load(session, { ready: false,
        beforeLoad: replacing('/page.js', { status: 404, body: '' }) });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('LoadingLong'))
        .visibility === 'visible', { timeout: 60000 });
    assert.deepEqual(await notices(page, ['LoadingNotice']), { LoadingNotice: 'Loading ' +
        'Weftwork…This takes long: if nothing comes, check the connection and reload the ' +
        'page.' });
    await page.close();
});

const BAD_SEEDS = [['-1', '-1'], ['abc', 'abc'], ['18446744073709551616', '18446744073709551616'],
    ['2%5E64', '2^64'], ['1e5', '1e5'], ['0x10', '0x10'], ['', ''], ['%2012', ' 12'],
    ['1%202', '1 2']];

test('a seed the page cannot use is named, and Start takes the clock', async () => {
    for (const [query, value] of BAD_SEEDS) {
        const page = await web.load(session, { query: `?seed=${query}` });
        assert.deepEqual(await notices(page, ['SeedNotice']), { SeedNotice: `seed ignored: ` +
            `"${value}" is not a whole number below 2^64 in decimal digits, so each Start ` +
            'takes its seed from the clock.' }, value);
        await web.click(page, 'Button1');
        await web.waitTicks(page, 2);
        assert.deepEqual(page.problems, []);
        await page.close();
    }
    const page = await web.load(session, { query: '?seed=18446744073709551615' });
    assert.deepEqual(await notices(page, ['SeedNotice']), { SeedNotice: null }, 'a seed it uses');
    await page.close();
});

test('a cloth that leaves the picture halts the run, and the page says so until Stop',
    async () => {
        const page = await web.load(session);
        await page.select('#ComboBox1', 'water');
        await web.click(page, 'Button1');
        await web.click(page, 'Button2');
        await web.waitTicks(page, 2);
        assert.deepEqual(await notices(page, ['HaltNotice']), { HaltNotice: null });
        // The picture made lower than the cloth built for it is high.
        await page.setViewport({ width: 320, height: 480, deviceScaleFactor: 1 });
        await page.waitForFunction(() => !document.getElementById('HaltNotice').hidden,
            { timeout: 10000 });
        assert.deepEqual(await notices(page, ['HaltNotice']), { HaltNotice: 'The cloth left ' +
            'the picture, so the run has halted. Press Stop and then Start to begin again, or ' +
            'make the picture larger.' });
        await web.click(page, 'Button3');
        assert.deepEqual(await notices(page, ['HaltNotice']), { HaltNotice: null });
        // A new cloth is built for the picture it is in.
        await web.click(page, 'Button1');
        await web.click(page, 'Button2');
        await web.waitTicks(page, 100);
        assert.deepEqual(await notices(page, ['HaltNotice']), { HaltNotice: null });
        assert.deepEqual(page.problems, []);
        await page.close();
    });

test('a picture too large for memory is made smaller, and the page says so', async () => {
    const page = await web.load(session, { viewport: { width: 16000, height: 16000,
        deviceScaleFactor: 1 } });
    const kept = await page.$eval('#PaintBox1', (canvas) => [canvas.width, canvas.height]);
    const shown = (await notices(page, ['SizeNotice', 'FailureText'])).SizeNotice || '';
    assert.match(shown, new RegExp('^A picture of 15905 x 15905 pixels needs more memory than ' +
        'the browser gives this page, so the page shows a smaller one that fits: ' +
        `${kept[0]} x ${kept[1]} pixels\\.`));
    assert.ok(kept[0] < 15905 && kept[0] === kept[1], `kept ${kept}`);
    await web.click(page, 'Button1');
    await web.waitTicks(page, 2);
    assert.deepEqual(page.problems, []);
    await page.close();
});
