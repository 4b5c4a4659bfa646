// The run commands by real mouse clicks and from the keyboard: Start and Knock set the cloth
// going, Pause holds it, step runs one frame without counting a tick, Stop ends the run.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

let session;
test.before(async () => {
    session = await web.open();
});
test.after(() => session.close());

const AVAILABILITY_IDS = ['Button1', 'Button2', 'Button3', 'Button4', 'Button7', 'ComboBox1'];

function availability(page) {
    return page.evaluate((ids) => ids.map((id) => !document.getElementById(id).disabled),
        AVAILABILITY_IDS);
}

// The balance texts of the next ticks, as many as given, seen in the page tick by tick.
function balancesOfNextTicks(page, count) {
    return page.evaluate((count) => new Promise((resolve) => {
        const tickLabel = document.getElementById('Label1');
        const balanceLabel = document.getElementById('Label2');
        const seen = new Set();
        let ticks = 0;
        const watch = new MutationObserver(() => {
            seen.add(balanceLabel.textContent);
            if (++ticks < count) return;
            watch.disconnect();
            resolve([...seen]);
        });
        watch.observe(tickLabel, { childList: true, characterData: true, subtree: true });
    }), count);
}

test('Start and Knock set the cloth going; Pause holds it; Stop ends the run', async () => {
    const page = await web.load(session);
    const atLoad = await availability(page);
    await web.click(page, 'Button1');
    await web.waitTicks(page, 1);
    assert.match(await web.text(page, 'Label2'), /^balance:-?\d+$/);
    await web.click(page, 'Button2');
    const balances = await balancesOfNextTicks(page, 20);
    assert.ok(balances.length > 1, `the balance moves after Knock: ${balances}`);

    await web.click(page, 'Button4');
    const held = await web.ticks(page);
    const frame = await web.canvasHash(page);
    await web.sleep(200);
    assert.equal(await web.ticks(page), held, 'Pause holds the count');
    assert.equal(await web.canvasHash(page), frame, 'Pause holds the picture');
    assert.equal(await page.$eval('#Button2', (button) => button.disabled), true);

    await web.click(page, 'Button4');
    await web.waitTicks(page, held + 3);
    await web.click(page, 'Button3');
    assert.deepEqual(await availability(page), atLoad, 'Stop gives back the availability of load');
    const stopped = await web.ticks(page);
    await web.sleep(100);
    assert.equal(await web.ticks(page), stopped, 'no tick after Stop');
    assert.deepEqual(page.problems, []);
    await page.close();
});

test('step runs one frame and holds the run without counting a tick', async () => {
    const page = await web.load(session);
    await web.click(page, 'Button1');
    await web.click(page, 'Button2');
    await web.waitTicks(page, 5);
    await web.click(page, 'Button7');
    const held = await web.ticks(page);
    const balances = new Set([await web.text(page, 'Label2')]);
    let frame = await web.canvasHash(page);
    for (let step = 0; step < 3; ++step) {
        await web.click(page, 'Button7');
        const next = await web.canvasHash(page);
        assert.notEqual(next, frame, `step ${step + 1} draws a new frame`);
        frame = next;
        balances.add(await web.text(page, 'Label2'));
        await web.sleep(30);
        assert.equal(await web.ticks(page), held, 'step neither counts nor lets the run go on');
        assert.equal(await web.canvasHash(page), frame, 'the run is held after step');
    }
    assert.ok(balances.size > 1, `the balance follows the frames: ${[...balances]}`);
    assert.deepEqual(page.problems, []);
    await page.close();
});

test('step right after Start knocks the cloth at rest and makes Pause available', async () => {
    const page = await web.load(session);
    await web.click(page, 'Button1');
    await web.click(page, 'Button7');
    assert.equal(await page.$eval('#Button4', (button) => button.disabled), false);
    assert.deepEqual(page.problems, []);
    await page.close();
});

test('Space and Enter on a focused button work as a click', async () => {
    const page = await web.load(session);
    await page.focus('#Button1');
    await page.keyboard.press('Space');
    await web.waitTicks(page, 2);
    await page.focus('#Button2');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#Button4', (button) => button.disabled), false, 'knocked');
    await page.focus('#Button3');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#Button1', (button) => button.disabled), false, 'stopped');
    // The check box follows Space.
    await page.focus('#CheckBox1');
    await page.keyboard.press('Space');
    assert.equal(await page.$eval('#CheckBox1', (box) => box.checked), true);
    assert.deepEqual(page.problems, []);
    await page.close();
});
