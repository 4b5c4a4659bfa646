// tools/serve-web.js serves its folder and nothing else: the types the browser needs, the page's
// policy as a header, no listing, no path out of the folder, reading only.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { startServer, CONTENT_SECURITY_POLICY } = require('../../tools/serve-web.js');

// A folder to serve inside a folder holding a secret beside it.
const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'weft-serve-'));
const root = path.join(outside, 'web');
fs.mkdirSync(path.join(root, 'sub'), { recursive: true });
fs.writeFileSync(path.join(outside, 'secret.txt'), 'secret');
const FILES = {
    'index.html': ['<!doctype html>', 'text/html; charset=utf-8'],
    'page.css': ['body {}', 'text/css; charset=utf-8'],
    'page.js': ['void 0;', 'text/javascript; charset=utf-8'],
    'weft.wasm': ['\0asm\x01\0\0\0', 'application/wasm'],
    'logo.jpg': ['\xff\xd8\xff', 'image/jpeg'],
    'sub/index.html': ['<p>sub</p>', 'text/html; charset=utf-8'],
};
for (const [name, [content]] of Object.entries(FILES))
    fs.writeFileSync(path.join(root, name), content, 'latin1');

let server;
let port;
test.before(async () => {
    server = await startServer(root, 0);
    port = server.address().port;
});
test.after(() => {
    server.close();
    fs.rmSync(outside, { recursive: true, force: true });
});

// The raw request line's path is sent as written: no client-side normalisation of "..".
function request(method, rawPath) {
    return new Promise((resolve, reject) => {
        const req = http.request({ host: '127.0.0.1', port, method, path: rawPath }, (res) => {
            const chunks = [];
            res.on('data', (chunk) => chunks.push(chunk));
            res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
                body: Buffer.concat(chunks).toString('latin1') }));
        });
        req.on('error', reject);
        req.end();
    });
}

test('each file comes with its type, the policy and nosniff', async () => {
    for (const [name, [content, type]] of Object.entries(FILES)) {
        const reply = await request('GET', `/${name}`);
        assert.equal(reply.status, 200, name);
        assert.equal(reply.body, content, name);
        assert.equal(reply.headers['content-type'], type, name);
        assert.equal(reply.headers['content-security-policy'], CONTENT_SECURITY_POLICY, name);
        assert.equal(reply.headers['x-content-type-options'], 'nosniff', name);
    }
});

test('a folder is served by its index.html and never listed', async () => {
    assert.equal((await request('GET', '/')).body, FILES['index.html'][0]);
    assert.equal((await request('GET', '/?seed=12')).body, FILES['index.html'][0]);
    assert.equal((await request('GET', '/sub/')).body, FILES['sub/index.html'][0]);
    fs.rmSync(path.join(root, 'sub', 'index.html'));
    const listing = await request('GET', '/sub/');
    fs.writeFileSync(path.join(root, 'sub', 'index.html'), FILES['sub/index.html'][0]);
    assert.equal(listing.status, 404);
    assert.equal((await request('GET', '/sub')).status, 404);
    assert.equal((await request('GET', '/missing.js')).status, 404);
});

test('no path reaches outside the folder', async () => {
    const attempts = ['/../secret.txt', '/sub/../../secret.txt', '/%2e%2e/secret.txt',
        '/%2E%2E%2Fsecret.txt', '/sub/%2e%2e/%2e%2e/secret.txt', '/..%2fsecret.txt',
        '/..%5csecret.txt', '/%252e%252e/secret.txt', '/web/../secret.txt', '/%00index.html',
        '/%zz', '//etc/passwd', `/${outside}/secret.txt`, '/sub/..', '/..'];
    for (const attempt of attempts) {
        const reply = await request('GET', attempt);
        assert.ok(reply.status === 400 || reply.status === 404, `${attempt}: ${reply.status}`);
        assert.doesNotMatch(reply.body, /secret|root:/, attempt);
    }
});

test('only GET and HEAD', async () => {
    const head = await request('HEAD', '/weft.wasm');
    assert.equal(head.status, 200);
    assert.equal(head.body, '');
    assert.equal(head.headers['content-length'], String(FILES['weft.wasm'][0].length));
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
        const reply = await request(method, '/index.html');
        assert.equal(reply.status, 405, method);
        assert.equal(reply.headers.allow, 'GET, HEAD', method);
    }
});
