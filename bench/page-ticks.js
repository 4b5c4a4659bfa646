#!/usr/bin/env node
// Ticks a second of the page in Debian's Chromium (headless, as the browser tests run it), with
// the cloth built at the picture's size: the viewport set first, then the material (and the
// normals and the logo when asked), Start and Knock. Each round knocks again, waits a second and
// counts the ticks of the next SECONDS; the figure is the median of the rounds. With --split it
// also times, over the last round, what the page's main thread spent its time on: the ticks
// (the module's frame and the script's present), putImageData within them, and the rest of the
// thread's tasks (the browser's own painting and compositing of the page), each a share of the
// wall time.
//
//   node bench/page-ticks.js [--split] [--rounds N] [--seconds S] [SIZE...] [-- CASE...]
//
// SIZE is WIDTHxHEIGHT of the viewport (default 536x348 3840x2160 7680x4320); CASE a material
// with "+normals" and "+logo" as wanted (default normal water). Needs the web preset's page in
// build/web (or WEFT_PAGE_DIR) and `npm ci` in tests/web. A measurement, run by hand: the figures
// depend on the machine and its load.
'use strict';

const web = require('../tests/web/harness.js');

const args = process.argv.slice(2);
let split = false;
let rounds = 3;
let seconds = 10;
const sizes = [];
const cases = [];
for (let i = 0, inCases = false; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--') inCases = true;
    else if (arg === '--split') split = true;
    else if (arg === '--rounds') rounds = Number(args[++i]);
    else if (arg === '--seconds') seconds = Number(args[++i]);
    else if (inCases) cases.push(arg);
    else if (/^\d+x\d+$/.test(arg)) sizes.push(arg);
    else throw new Error(`not a size or an option: ${arg}`);
}
if (!(rounds >= 1) || !(seconds > 0)) throw new Error('rounds and seconds must be positive');
if (sizes.length === 0) sizes.push('536x348', '3840x2160', '7680x4320');
if (cases.length === 0) cases.push('normal', 'water');

// Installed before the page's own script: the time of every timer callback (the page's only
// interval is its tick) and of every putImageData, summed while window.weftTiming is set.
function timeTicks() {
    const sums = { ticks: 0, tickMs: 0, putMs: 0 };
    window.weftSums = sums;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) {
        const begin = performance.now();
        const result = put.apply(this, a);
        sums.putMs += performance.now() - begin;
        return result;
    };
    const every = window.setInterval;
    window.setInterval = (callback, ms, ...rest) => every(() => {
        const begin = performance.now();
        callback();
        sums.ticks += 1;
        sums.tickMs += performance.now() - begin;
    }, ms, ...rest);
}

// The page's main thread over the trace: its busy time, and the time of its commits (where the
// browser takes the changed canvas for compositing), in ms. The renderer of the page is the one
// whose main thread fired the timers.
function mainThreadTimes(trace) {
    const events = JSON.parse(Buffer.from(trace).toString()).traceEvents;
    const threads = new Map();
    for (const e of events) {
        if (e.ph !== 'X') continue;
        const key = `${e.pid}:${e.tid}`;
        if (!threads.has(key)) threads.set(key, { busy: 0, timers: 0, commit: 0 });
        const t = threads.get(key);
        if (e.name === 'ThreadControllerImpl::RunTask') t.busy += e.dur / 1000;
        else if (e.name === 'TimerFire') t.timers += e.dur / 1000;
        else if (e.name === 'Commit') t.commit += e.dur / 1000;
    }
    return [...threads.values()].reduce((a, b) => (b.timers > a.timers ? b : a));
}

async function measure(session, size, what) {
    const [width, height] = size.split('x').map(Number);
    const [material, ...options] = what.split('+');
    const page = await web.load(session, { viewport: { width, height, deviceScaleFactor: 1 },
        beforePage: split ? timeTicks : null });
    await page.select('#ComboBox1', material);
    if (options.includes('normals')) await page.click('#CheckBox1');
    if (options.includes('logo')) {
        await page.$eval('#PaintBox1', (c) => c.dispatchEvent(new PointerEvent('pointerdown')));
    }
    await web.click(page, 'Button1');
    const canvas = await page.$eval('#PaintBox1', (c) => `${c.width}x${c.height}`);
    const rates = [];
    let shares = '';
    let traceBegin = 0;
    for (let round = 1; round <= rounds; ++round) {
        await web.click(page, 'Button2');
        await web.sleep(1000);
        const last = round === rounds && split;
        if (last) {
            await page.evaluate(() => Object.assign(window.weftSums,
                { ticks: 0, tickMs: 0, putMs: 0 }));
            await page.tracing.start({ categories: ['toplevel', 'devtools.timeline',
                'disabled-by-default-devtools.timeline'] });
            traceBegin = Date.now();
        }
        const t0 = await web.ticks(page);
        const begin = Date.now();
        await web.sleep(seconds * 1000);
        const t1 = await web.ticks(page);
        const wall = Date.now() - begin;
        rates.push((t1 - t0) / (wall / 1000));
        if (last) {
            const trace = await page.tracing.stop();
            const traced = Date.now() - traceBegin;
            const times = mainThreadTimes(trace);
            const traceShare = (ms) => `${(100 * ms / traced).toFixed(0)}%`;
            const sums = await page.evaluate(() => window.weftSums);
            const pct = (ms) => `${(100 * ms / wall).toFixed(0)}%`;
            shares = ` | ticks ${pct(sums.tickMs)} (${(sums.tickMs / sums.ticks).toFixed(2)} ms` +
                ` each, putImageData ${(sums.putMs / sums.ticks).toFixed(2)} ms)` +
                `; main thread busy ${traceShare(times.busy)}, commits ${traceShare(times.commit)}`;
        }
    }
    await page.close();
    rates.sort((a, b) => a - b);
    const median = rates[Math.floor(rates.length / 2)];
    console.log(`${size.padEnd(10)} canvas ${canvas.padEnd(10)} ${what.padEnd(20)}` +
        ` ${median.toFixed(1).padStart(6)} ticks/s (rounds ${rates.map((r) => r.toFixed(1))
            .join(' ')})${shares}`);
}

(async () => {
    const session = await web.open();
    try {
        for (const size of sizes) {
            for (const what of cases) await measure(session, size, what);
        }
    } finally {
        await session.close();
    }
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
