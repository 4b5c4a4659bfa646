// The page holds the window's controls: their words, their places, the names a screen reader
// reads, what is available at load, and the order in which Tab visits them.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

// Id, words (null: the items of the module's material list), left and top in the window's
// client area, and the accessible name (a pattern where the page chooses the words). The
// window's places, but for the targets smaller than 24 x 24 pixels there (the list, the swatch,
// the rotation buttons and the check box): grown to 24 pixels, the rotation buttons in two rows
// of three, and what follows them moved down.
const CONTROLS = [
    ['Button1', 'Start', 8, 8, /^Start$/],
    ['Button2', 'Knock', 8, 40, /^Knock$/],
    ['Button3', 'Stop', 8, 72, /^Stop$/],
    ['Button4', 'Pause', 8, 104, /^Pause$/],
    ['Button7', 'step', 8, 136, /^step\b/],
    ['ComboBox1', null, 8, 168, /\S/],
    ['Label3', 'Color:', 8, 196, null],
    ['Shape1', '', 56, 196, /^Colou?r$/i],
    ['Label4', 'rotate', 8, 224, null],
    ['Button5', 'y+', 8, 240, /\by\b.*\bplus\b/i],
    ['Button6', 'y-', 8, 265, /\by\b.*\bminus\b/i],
    ['Button8', 'z+', 33, 240, /\bz\b.*\bplus\b/i],
    ['Button9', 'z-', 33, 265, /\bz\b.*\bminus\b/i],
    ['Button10', 'x+', 58, 240, /\bx\b.*\bplus\b/i],
    ['Button11', 'x-', 58, 265, /\bx\b.*\bminus\b/i],
    ['CheckBox1', 'N', 8, 293, /^N\b/],
    ['Label2', 'deviation', 8, 318, null],
    ['Label1', 'tick', 8, 332, null],
    ['PaintBox1', '', 88, 8, /logo/i],
];

// Available at load, once the module is ready: the window's availability after load.
const DISABLED_AT_LOAD = ['Button2', 'Button3', 'Button4', 'Button7'];

// The window's keyboard focus order; the page's own extra stops (the swatch) may come between.
const FOCUS_ORDER = ['Button1', 'Button2', 'Button3', 'Button4', 'Button5', 'Button6', 'Button7',
    'Button8', 'Button9', 'Button10', 'Button11', 'CheckBox1', 'ComboBox1'];

let session;
let page;
let materials;
test.before(async () => {
    ({ session, page } = await web.openLoaded());
    materials = await materialItems();
});
test.after(() => session.close());

// The material list's items as the module exports them (web/PageExports.cpp), from a second
// instance of the module in the page, so that the page's own is left as it is.
function materialItems() {
    return page.evaluate(async () => {
        const module = await WeftworkModule();
        const items = [];
        for (let pointer; (pointer = module._weft_material_item(items.length)) !== 0;) {
            let end = pointer;
            while (module.HEAPU8[end] !== 0) end++;
            items.push(new TextDecoder().decode(module.HEAPU8.subarray(pointer, end)));
        }
        return items;
    });
}

// What a control shows: a check box its label's words, a list its items, others their text.
function shown(id) {
    return page.$eval(`#${id}`, (element) => {
        if (element.tagName === 'SELECT')
            return Array.from(element.options, (option) => option.textContent.trim()).join(' ');
        if (element.type === 'checkbox')
            return Array.from(element.labels, (label) => label.textContent.trim()).join(' ');
        return element.textContent.trim();
    });
}

// The control's left and top.
function place(id) {
    return page.$eval(`#${id}`, (element) => {
        const r = element.getBoundingClientRect();
        return [r.left, r.top];
    });
}

async function accessibleName(id) {
    const handle = await page.$(`#${id}`);
    const node = await page.accessibility.snapshot({ root: handle, interestingOnly: false });
    return node ? node.name || '' : '';
}

test('every control shows its words at the window place with a name', async () => {
    for (const [id, words, left, top, name] of CONTROLS) {
        assert.equal(await shown(id), words ?? materials.join(' '), `the words of ${id}`);
        assert.deepEqual(await place(id), [left, top], `the place of ${id}`);
        if (name) assert.match(await accessibleName(id), name, `the accessible name of ${id}`);
    }
});

test('the picture fills the window area beside the controls', async () => {
    const size = await page.$eval('#PaintBox1', (canvas) => {
        const r = canvas.getBoundingClientRect();
        return [r.width, r.height, canvas.width, canvas.height];
    });
    assert.deepEqual(size, [441, 329, 441, 329]);
    const role = await page.$eval('#PaintBox1', (canvas) => canvas.getAttribute('role'));
    assert.ok(role, 'the picture has a role');
});

test('the picture follows the viewport on all four sides, the controls stay', async () => {
    await page.setViewport({ ...web.VIEWPORT, width: 800, height: 600 });
    // The buffers are made anew once the page has seen the new size.
    await page.waitForFunction(() => document.getElementById('PaintBox1').width !== 441,
        { timeout: 2000 }).catch(() => {});
    const size = await page.$eval('#PaintBox1', (canvas) => {
        const r = canvas.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height, canvas.width, canvas.height];
    });
    const start = await place('Button1');
    await page.setViewport(web.VIEWPORT);
    assert.deepEqual(size, [88, 8, 800 - 95, 600 - 19, 800 - 95, 600 - 19]);
    assert.deepEqual(start, [8, 8]);
});

test('the swatch is a colour input showing white, the check box unchecked', async () => {
    assert.deepEqual(await page.$eval('#Shape1', (input) => [input.type, input.value]),
        ['color', '#ffffff']);
    assert.deepEqual(await page.$eval('#CheckBox1', (input) => [input.type, input.checked]),
        ['checkbox', false]);
    assert.equal(await page.$eval('#ComboBox1', (select) => select.value), 'normal');
});

test('what is available at load is what the window has available', async () => {
    for (const [id] of CONTROLS) {
        const disabled = await page.$eval(`#${id}`, (element) => Boolean(element.disabled));
        assert.equal(disabled, DISABLED_AT_LOAD.includes(id), `${id} disabled`);
    }
});

// The controls Tab reaches from the top of the page, in order, among the window's.
async function tabOrder() {
    // A click on the page's bare corner starts Tab's walk from the top of the page.
    await page.mouse.click(1, 1);
    const visited = [];
    for (let press = 0; press < 2 * FOCUS_ORDER.length + 4; ++press) {
        await page.keyboard.press('Tab');
        const id = await page.evaluate(() => document.activeElement.id);
        if (FOCUS_ORDER.includes(id) && !visited.includes(id)) visited.push(id);
    }
    return visited;
}

test('Tab visits the available controls in the window order', async () => {
    const enabled = (id) => !DISABLED_AT_LOAD.includes(id);
    assert.deepEqual(await tabOrder(), FOCUS_ORDER.filter(enabled));
    // During a run, after Knock: all but Start and the material list.
    await web.click(page, 'Button1');
    await web.click(page, 'Button2');
    assert.deepEqual(await tabOrder(),
        FOCUS_ORDER.filter((id) => id !== 'Button1' && id !== 'ComboBox1'));
    await web.click(page, 'Button3');
    assert.deepEqual(page.problems, []);
});
