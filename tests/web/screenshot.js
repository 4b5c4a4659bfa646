// The README's picture of the page: the page in Chromium at the window's size, a run of the
// seeded cloth knocked and held a moment later.
//   node tests/web/screenshot.js [OUTPUT]      (docs/page.png unless given)
'use strict';

const path = require('node:path');
const web = require('./harness.js');

async function main() {
    const output = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'docs',
        'page.png'));
    if (web.missing().length > 0) throw new Error(`Needs ${web.missing().join(' and ')}`);
    const session = await web.open();
    try {
        const page = await web.load(session, { query: `?seed=${web.seededRun().seed}` });
        await web.click(page, 'Button1');
        await web.click(page, 'Button2');
        await web.waitTicks(page, 25);
        await web.click(page, 'Button4');
        // The mouse away from the buttons, so that none shows as hovered.
        await page.mouse.move(web.VIEWPORT.width - 1, web.VIEWPORT.height - 1);
        await page.screenshot({ path: output });
        if (page.problems.length > 0) throw new Error(page.problems.join('\n'));
        console.log(output);
    } finally {
        await session.close();
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
