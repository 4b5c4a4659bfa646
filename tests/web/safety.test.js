// The page loads its own files and nothing else: the policy in the page and from the server,
// no request once the first frame is drawn, no cookie or storage, no error on the console.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const web = require('./harness.js');
const { CONTENT_SECURITY_POLICY, HEADER_POLICY } = require('../../tools/serve-web.js');

let session;
let page;
test.before(async () => ({ session, page } = await web.openLoaded()));
test.after(() => session.close());

test('the policy is in the page and in the server reply', async () => {
    const meta = await page.$eval('meta[http-equiv="Content-Security-Policy"]',
        (element) => element.content);
    assert.equal(meta, CONTENT_SECURITY_POLICY);
    const reply = await new Promise((resolve, reject) => {
        http.get(`${session.origin}/`, (response) => {
            let body = '';
            response.on('data', (chunk) => { body += chunk; });
            response.on('end', () => resolve({ headers: response.headers, body }));
        }).on('error', reject);
    });
    assert.equal(reply.headers['content-security-policy'], HEADER_POLICY);
    // No script or style written into the page as served (its script may set styles through
    // the DOM, which the policy allows).
    assert.doesNotMatch(reply.body, /<script(?![^>]*\ssrc=)[^>]*>|<style|\sstyle=|\son[a-z]+=/i);
});

test("no request once the first frame is drawn, and only to the page's own origin", async () => {
    await web.click(page, 'Button1');
    await web.waitTicks(page, 1);
    const atFirstFrame = page.requests.length;
    // Every control once, and a run going on for a while.
    for (const id of ['Button2', 'Button5', 'Button6', 'Button8', 'Button9', 'Button10',
        'Button11', 'CheckBox1', 'PaintBox1', 'Button4', 'Button7', 'Button4', 'Button3']) {
        await web.click(page, id);
        await web.sleep(20);
    }
    await page.$eval('#Shape1', (input) => {
        input.value = '#ff8000';
        input.dispatchEvent(new Event('input', { bubbles: true }));
        input.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await page.select('#ComboBox1', 'water');
    await web.click(page, 'Button1');
    await web.waitTicks(page, 30);
    const after = page.requests.slice(atFirstFrame).map((request) => request.url());
    assert.deepEqual(after, []);
    for (const request of page.requests) {
        assert.equal(new URL(request.url()).origin, session.origin, request.url());
        assert.equal(request.method(), 'GET', request.url());
    }
    assert.deepEqual(page.problems, []);
});

test('no cookie, no storage, no service worker', async () => {
    const used = await page.evaluate(async () => ({
        cookie: document.cookie,
        local: localStorage.length,
        session: sessionStorage.length,
        databases: (await indexedDB.databases()).length,
        caches: (await caches.keys()).length,
        workers: (await navigator.serviceWorker.getRegistrations()).length,
    }));
    assert.deepEqual(used, { cookie: '', local: 0, session: 0, databases: 0, caches: 0,
        workers: 0 });
});
