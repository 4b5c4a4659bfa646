// The README's pictures of the page: the page in Chromium at the window's size, and on a phone
// held upright (390 x 844, touch), each with a run of the seeded cloth knocked and held a moment
// later.
//   node tests/web/screenshot.js [OUTPUT [PHONE_OUTPUT]]
//   (docs/page.png and docs/page-phone.png unless given)
'use strict';

const path = require('node:path');
const web = require('./harness.js');

const PHONE = { width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

async function picture(session, viewport, output) {
    const page = await web.load(session, { query: `?seed=${web.seededRun().seed}`, viewport });
    await web.click(page, 'Button1');
    await web.click(page, 'Button2');
    await web.waitTicks(page, 25);
    await web.click(page, 'Button4');
    // The mouse away from the buttons, so that none shows as hovered.
    await page.mouse.move(viewport.width - 1, viewport.height - 1);
    await page.screenshot({ path: output });
    if (page.problems.length > 0) throw new Error(page.problems.join('\n'));
    await page.close();
    console.log(output);
}

async function main() {
    const docs = path.join(__dirname, '..', '..', 'docs');
    const output = path.resolve(process.argv[2] || path.join(docs, 'page.png'));
    const phoneOutput = path.resolve(process.argv[3] || path.join(docs, 'page-phone.png'));
    if (web.missing().length > 0) throw new Error(`Needs ${web.missing().join(' and ')}`);
    const session = await web.open();
    try {
        await picture(session, web.VIEWPORT, output);
        await picture(session, PHONE, phoneOutput);
    } finally {
        await session.close();
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
