// What every browser test shares: the page served from a server of its own, the system's
// Chromium with a fresh profile, and the few ways the tests look at the page.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer } = require('../../tools/serve-web.js');

const CHROMIUM = process.env.WEFT_CHROMIUM || '/usr/bin/chromium';
const PAGE_DIR = path.resolve(process.env.WEFT_PAGE_DIR ||
    path.join(__dirname, '..', '..', 'build', 'web'));

// The window's client area at start, where the page's controls have the window's places.
const VIEWPORT = { width: 536, height: 348, deviceScaleFactor: 1 };

// What a browser test needs from the machine and this one lacks: Debian's chromium, the test's
// packages (`npm ci` in this folder).
function missing() {
    const missing = [];
    if (!fs.existsSync(CHROMIUM)) missing.push(`${CHROMIUM} (Debian's chromium)`);
    if (!fs.existsSync(path.join(__dirname, 'node_modules', 'puppeteer-core')) ||
        !fs.existsSync(path.join(__dirname, 'node_modules', 'axe-core')))
        missing.push(`${path.join(__dirname, 'node_modules')} (npm ci in tests/web)`);
    return missing;
}

// ctest reads this line as a skip: a machine that lacks what the test needs cannot run it, and
// that is not a failure of the page. A page that is not there is one.
function skipUnlessRunnable() {
    const lacking = missing();
    if (lacking.length === 0) return;
    console.log(`Skipped: the browser test needs ${lacking.join(' and ')}`);
    process.exit(0);
}

// The server and the browser of one test; close() ends both and removes the profile.
async function open() {
    skipUnlessRunnable();
    if (!fs.existsSync(path.join(PAGE_DIR, 'index.html')))
        throw new Error(`No page in ${PAGE_DIR}: the web preset builds it there`);
    const puppeteer = require('puppeteer-core');
    const server = await startServer(PAGE_DIR, 0);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'weft-chromium-'));
    let browser;
    try {
        browser = await puppeteer.launch({
            executablePath: CHROMIUM,
            headless: true,
            userDataDir: profile,
            // Nothing but the page on the network; no GPU, no sandbox (ctest may run as root).
            args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update',
                   '--disable-sync'],
            defaultViewport: VIEWPORT,
        });
    } catch (error) {
        server.close();
        fs.rmSync(profile, { recursive: true, force: true });
        throw error;
    }
    return {
        origin,
        browser,
        async close() {
            await browser.close();
            server.closeAllConnections();
            server.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A session with the page loaded in it, for the tests that share one page.
async function openLoaded() {
    const session = await open();
    return { session, page: await load(session) };
}

// The browser asks every site for its icon by itself, after the page has loaded: not a request
// of the page's, nor its fault when the folder has none.
function isBrowsersOwn(url) {
    return Boolean(url) && new URL(url).pathname === '/favicon.ico';
}

// A new tab on the page, once the module is ready. Options: query, the address's query
// ('?seed=N'); viewport; beforePage, a script run in the page before the page's own, for a test
// that must act at once; warm, a first navigation of the tab to a file that is not there, so
// that the page's own load does not include the start of the tab's renderer; beforeLoad, a
// function given the tab before it opens the page (to slow or cut its requests); ready: false,
// for a load that is waited for only until the page's load event. For the test to
// look at: problems, every console error, uncaught exception and failed request of the page;
// requests, every request it made, in order.
async function load(session, { query = '', viewport = VIEWPORT, beforePage = null,
    warm = false, ready = true, beforeLoad = null } = {}) {
    const page = await session.browser.newPage();
    await page.setViewport(viewport);
    if (warm) await page.goto(`${session.origin}/not-the-page`);
    page.problems = [];
    page.requests = [];
    page.on('console', (message) => {
        if (message.type() === 'error' && !isBrowsersOwn(message.location().url))
            page.problems.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
    page.on('request', (request) => {
        if (!isBrowsersOwn(request.url())) page.requests.push(request);
    });
    page.on('requestfailed', (request) => page.problems.push(`failed: ${request.url()}`));
    if (beforePage) await page.evaluateOnNewDocument(beforePage);
    if (beforeLoad) await beforeLoad(page);
    await page.goto(`${session.origin}/${query}`, ready ? {} : { waitUntil: 'load' });
    if (ready) await waitReady(page);
    return page;
}

function waitReady(page) {
    return page.waitForFunction(() => document.documentElement.dataset.ready === 'true',
        { polling: 'mutation', timeout: 30000 });
}

// A real click: the mouse pressed and released at the centre of the control.
async function click(page, id) {
    const box = await page.$eval(`#${id}`, (element) => {
        const r = element.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.mouse.click(box.x, box.y);
}

const text = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);

// The number in "tick:N", or null while the label still reads its first text.
async function ticks(page) {
    const match = /^tick:(\d+)$/.exec(await text(page, 'Label1'));
    return match ? Number(match[1]) : null;
}

function waitTicks(page, atLeast) {
    return page.waitForFunction((n) => {
        const match = /^tick:(\d+)$/.exec(document.getElementById('Label1').textContent);
        return match && Number(match[1]) >= n;
    }, { polling: 'mutation', timeout: 30000 }, atLeast);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Run in the page before its own script (as load's beforePage): Start clicked in the very task
// that makes the page ready. Before the page's script the document has no element yet: the
// whole is watched.
function startWhenReady() {
    const watch = new MutationObserver(() => {
        if (document.documentElement.dataset.ready !== 'true') return;
        watch.disconnect();
        document.getElementById('Button1').click();
    });
    watch.observe(document, { attributes: true, attributeFilter: ['data-ready'], subtree: true });
}

// The time of the first frame of a run, once there is one, in ms from the start of the
// navigation: the page's request.
function firstFrameTime(page) {
    return page.evaluate(() => new Promise((resolve) => {
        const wait = () => {
            const [mark] = performance.getEntriesByName('weftwork-first-frame');
            if (mark) resolve(mark.startTime);
            else setTimeout(wait, 1);
        };
        wait();
    }));
}

// What axe-core finds wrong with the page as it is now: each violation as its rule and the
// elements it names. Run through the browser's tools, which the page's policy does not limit.
async function accessibilityViolations(page) {
    if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
        await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
    }
    return page.evaluate(async () => (await window.axe.run(document)).violations.map((v) =>
        `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}

// The FNV-1a 64 hash of the desktop's tests over the canvas's pixels, taken in the page: over
// R, G, B of every pixel of the area at the top-left given (the whole canvas unless given), row
// by row.
function canvasHash(page, width, height) {
    return page.$eval('#PaintBox1', (canvas, w, h) => {
        const rgba = canvas.getContext('2d').getImageData(0, 0, w || canvas.width,
            h || canvas.height).data;
        let hash = 0xcbf29ce484222325n;
        for (let i = 0; i < rgba.length; i += 4) {
            for (let c = 0; c < 3; ++c) {
                hash ^= BigInt(rgba[i + c]);
                hash = (hash * 0x100000001b3n) & 0xffffffffffffffffn;
            }
        }
        return `0x${hash.toString(16).padStart(16, '0')}`;
    }, width, height);
}

// The seed, the count of ticks and the hash of the run that the desktop's test checks too.
function seededRun() {
    return JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'SeededRun.json'), 'utf8'));
}

// A run of the page as loaded (seeded by ?seed=N): Start by a real click, Knock (when asked) in
// the same task, before a tick can come between, and the run ended by Stop in the very task
// whose tick shows the count given, before another tick can come. The label is set in the tick
// that draws the frame, so the canvas then holds that tick's frame. Resolves to the count the
// label showed then.
async function runSeeded(page, ticks, knockAfterStart) {
    await page.evaluate((last, knock) => {
        const label = document.getElementById('Label1');
        if (knock) {
            // After the page's own handler of Start, which made Knock available.
            document.getElementById('Button1').addEventListener('click',
                () => document.getElementById('Button2').click(), { once: true });
        }
        window.weftStoppedAt = new Promise((resolve) => {
            const watch = new MutationObserver(() => {
                const match = /^tick:(\d+)$/.exec(label.textContent);
                if (!match || Number(match[1]) < last) return;
                document.getElementById('Button3').click();
                watch.disconnect();
                resolve(Number(match[1]));
            });
            watch.observe(label, { childList: true, characterData: true, subtree: true });
        });
    }, ticks, Boolean(knockAfterStart));
    await click(page, 'Button1');
    return page.evaluate(() => window.weftStoppedAt);
}

module.exports = {
    VIEWPORT, PAGE_DIR, seededRun, open, openLoaded, load, waitReady, click, text, ticks, waitTicks,
    sleep, canvasHash, runSeeded, missing, accessibilityViolations, startWhenReady, firstFrameTime,
};
