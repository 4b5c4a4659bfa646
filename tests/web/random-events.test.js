// 1,000 random events on the page (clicks on every control and the picture, resizes below the
// smallest window too, material and colour changes, keys) leave no error and a page that runs.
// The seed is printed; WEFT_WEB_EVENTS_SEED replays a run, WEFT_WEB_EVENTS sets the count.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const SEED = Number(process.env.WEFT_WEB_EVENTS_SEED || Date.now() % 0x100000000) >>> 0;
const COUNT = Number(process.env.WEFT_WEB_EVENTS || 1000);

// A small generator of 32-bit numbers (mulberry32): the same seed, the same events.
function generator(seed) {
    let state = seed;
    const next = () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = Math.imul(state ^ (state >>> 15), 1 | state);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 0x100000000;
    };
    return {
        below: (n) => Math.floor(next() * n),
        pick: (list) => list[Math.floor(next() * list.length)],
    };
}

const CLICKED = ['Button1', 'Button2', 'Button3', 'Button4', 'Button7', 'Button5', 'Button6',
    'Button8', 'Button9', 'Button10', 'Button11', 'CheckBox1', 'ComboBox1', 'Shape1', 'PaintBox1',
    'Label1', 'Label2', 'Label3', 'Label4'];
const KEYS = ['Tab', 'Space', 'Enter', 'ArrowDown', 'ArrowUp', 'Escape'];

// One event; returns what it was, for the message of a failure.
async function randomEvent(page, random) {
    const kind = random.below(10);
    if (kind < 5) {
        const id = random.pick(CLICKED);
        await web.click(page, id);
        return `click ${id}`;
    }
    if (kind === 5) {
        // From far below the smallest window (450 x 350 with its frame) to a large screen.
        const size = { width: 40 + random.below(1200), height: 40 + random.below(900) };
        await page.setViewport({ ...web.VIEWPORT, ...size });
        return `viewport ${size.width} x ${size.height}`;
    }
    if (kind === 6) {
        const material = random.pick(await page.$$eval('#ComboBox1 option',
            (options) => options.map((option) => option.textContent)));
        // As a person can: only while the list is available.
        if (await page.$eval('#ComboBox1', (select) => select.disabled))
            return 'material (unavailable)';
        await page.select('#ComboBox1', material);
        return `material ${material}`;
    }
    if (kind === 7) {
        const colour = `#${random.below(0x1000000).toString(16).padStart(6, '0')}`;
        await page.$eval('#Shape1', (input, value) => {
            input.value = value;
            input.dispatchEvent(new Event('input', { bubbles: true }));
            input.dispatchEvent(new Event('change', { bubbles: true }));
        }, colour);
        return `colour ${colour}`;
    }
    const key = random.pick(KEYS);
    await page.keyboard.press(key);
    return `key ${key}`;
}

test(`${COUNT} random events leave no error and the page running`, async (t) => {
    console.log(`# random events: seed ${SEED} (WEFT_WEB_EVENTS_SEED=${SEED} replays it)`);
    const session = await web.open();
    t.after(() => session.close());
    const page = await web.load(session);
    const random = generator(SEED);
    const recent = [];
    for (let event = 0; event < COUNT; ++event) {
        recent.push(`${event}: ${await randomEvent(page, random)}`);
        if (recent.length > 10) recent.shift();
        assert.deepEqual(page.problems, [], `seed ${SEED}, after ${recent.join('; ')}`);
    }
    // Back to the window's size, the run ended if one goes on, and a new one ticks.
    await page.keyboard.press('Escape');
    await page.setViewport(web.VIEWPORT);
    // The picture follows the viewport at the page's next layout: Start waits for it, as a person
    // would see the window's size first, so that the cloth is built for the picture it runs in.
    const { width, height } = web.seededRun();
    await page.waitForFunction((w, h) => {
        const canvas = document.getElementById('PaintBox1');
        return canvas.width === w && canvas.height === h;
    }, {}, width, height);
    if (await page.$eval('#Button1', (button) => button.disabled)) await web.click(page, 'Button3');
    await web.click(page, 'Button1');
    await web.waitTicks(page, 1);
    const ticked = await web.ticks(page);
    await web.waitTicks(page, ticked + 3);
    assert.deepEqual(page.problems, [], `seed ${SEED}`);
});
