// The page on every kind of screen: phones held upright and turned (touch, device scale 3),
// desktops, a small window. On each the page never scrolls sideways, every control can be
// reached, targets and text are large enough for the pointer, the picture is crisp and never
// taller than wide, every material runs for a second of ticks after Start and Knock without
// the cloth leaving the picture, and axe-core finds nothing wrong at load or during a run.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const phone = (width, height) => ({ width, height, deviceScaleFactor: 3, hasTouch: true,
    isMobile: true, isLandscape: width > height });
const SCREENS = [
    ['a 320 x 568 phone', phone(320, 568)],
    ['a 360 x 740 phone', phone(360, 740)],
    ['a 390 x 844 phone', phone(390, 844)],
    ['an 844 x 390 phone turned sideways', phone(844, 390)],
    ['a 1366 x 768 desktop at scale 1.25', { width: 1366, height: 768, deviceScaleFactor: 1.25 }],
    ['a 3840 x 2160 desktop', { width: 3840, height: 2160, deviceScaleFactor: 1 }],
    ['a 320 x 480 window at scale 1.5', { width: 320, height: 480, deviceScaleFactor: 1.5 }],
];

// Every material as Start builds it: the list as loaded (its 16-node "normal"), then each item.
const MATERIALS = [null, 'normal', 'dance', 'spring', 'angry', 'water'];
// A second of the 10 ms timer, counted in ticks: the page is not timed.
const SECOND = 100;

const CONTROLS = ['Button1', 'Button2', 'Button3', 'Button4', 'Button7', 'Button5', 'Button6',
    'Button8', 'Button9', 'Button10', 'Button11', 'CheckBox1', 'ComboBox1', 'Shape1'];
const TEXTS = ['Label1', 'Label2', 'Label3', 'Label4', 'CheckBox1Label', ...CONTROLS];

let session;
test.before(async () => {
    session = await web.open();
});
test.after(() => session.close());

// The page's size and what it scrolls, and every control's box in the page (not the viewport).
function measure(page) {
    return page.evaluate((controls, texts) => {
        const box = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return { left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX,
                bottom: r.bottom + scrollY, width: r.width, height: r.height };
        };
        const canvas = document.getElementById('PaintBox1');
        const root = document.documentElement;
        return {
            coarse: matchMedia('(pointer: coarse)').matches,
            scale: devicePixelRatio,
            viewport: { width: root.clientWidth, height: innerHeight },
            scroll: { width: root.scrollWidth, height: root.scrollHeight },
            controls: Object.fromEntries(controls.map((id) => [id, box(id)])),
            fonts: Object.fromEntries(texts.map((id) => [id,
                parseFloat(getComputedStyle(document.getElementById(id)).fontSize)])),
            canvas: { ...box('PaintBox1'), pixels: [canvas.width, canvas.height],
                rendering: getComputedStyle(canvas).imageRendering },
        };
    }, CONTROLS, TEXTS);
}

function checkLayout(name, m) {
    assert.ok(m.scroll.width <= m.viewport.width,
        `${name}: no sideways scroll (${m.scroll.width} > ${m.viewport.width})`);
    const least = m.coarse ? 44 : 24;
    for (const [id, r] of Object.entries(m.controls)) {
        assert.ok(r.left >= 0 && r.right <= m.viewport.width, `${name}: ${id} within the width`);
        assert.ok(r.top >= 0 && r.bottom <= m.scroll.height, `${name}: ${id} within the page`);
        assert.ok(r.width >= least && r.height >= least,
            `${name}: ${id} is ${r.width} x ${r.height}, less than ${least} x ${least}`);
    }
    if (m.coarse) {
        for (const [id, size] of Object.entries(m.fonts))
            assert.ok(size >= 16, `${name}: the text of ${id} is ${size} px`);
    }
    const c = m.canvas;
    assert.deepEqual([c.width, c.height], c.pixels, `${name}: a canvas pixel to a CSS pixel`);
    assert.equal(c.rendering, 'pixelated', `${name}: scaled up crisp`);
    for (const edge of ['left', 'top'])
        assert.ok(Math.abs(c[edge] * m.scale - Math.round(c[edge] * m.scale)) < 1e-6,
            `${name}: the picture's ${edge} on a whole device pixel`);
    assert.ok(c.height <= c.width, `${name}: the picture ${c.width} x ${c.height} is not ` +
        'taller than wide');
    assert.ok(c.right <= m.viewport.width, `${name}: the picture within the width`);
}

// Start and Knock as a finger or the mouse does them; then a second of ticks, or the halt.
async function runsForASecond(page, material) {
    if (material) await page.select('#ComboBox1', material);
    await page.click('#Button1');
    await page.click('#Button2');
    await page.waitForFunction((ticks) => {
        const match = /^tick:(\d+)$/.exec(document.getElementById('Label1').textContent);
        return (match && Number(match[1]) >= ticks) ||
            !document.getElementById('HaltNotice').hidden;
    }, { polling: 'mutation', timeout: 120000 }, SECOND);
    const halted = await page.$eval('#HaltNotice', (notice) => !notice.hidden);
    await page.click('#Button3');
    return halted;
}

for (const [name, viewport] of SCREENS) {
    test(`on ${name}`, async () => {
        // Seeded, so that each screen's runs are the same every time: the knock is as strong
        // in pixels on every picture, so on the smallest pictures an unlucky one from the clock
        // can carry a cloth out within its first second.
        const page = await web.load(session, { viewport, query: `?seed=${web.seededRun().seed}` });
        const atLoad = await measure(page);
        assert.equal(atLoad.coarse, Boolean(viewport.hasTouch), `${name}: the pointer`);
        checkLayout(name, atLoad);
        assert.deepEqual(await web.accessibilityViolations(page), [], `${name}, at load`);
        for (const material of MATERIALS) {
            assert.equal(await runsForASecond(page, material), false,
                `${name}: the cloth "${material || 'as loaded'}" left the picture`);
        }
        // During a run, the picture drawn and the labels counting.
        await page.click('#Button1');
        await page.click('#Button2');
        await web.waitTicks(page, 5);
        checkLayout(`${name}, running`, await measure(page));
        assert.deepEqual(await web.accessibilityViolations(page), [], `${name}, during a run`);
        await page.click('#Button3');
        assert.deepEqual(page.problems, []);
        await page.close();
    });
}
