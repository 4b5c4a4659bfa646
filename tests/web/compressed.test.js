// The page as built: beside each text file and each module, its brotli and gzip forms, made from
// the file as it is now, holding exactly its bytes.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const PAGE_DIR = path.resolve(process.env.WEFT_PAGE_DIR ||
    path.join(__dirname, '..', '..', 'build', 'web'));
// What the build compresses: text, and the modules. A JPEG is compressed already.
const COMPRESSED_KINDS = ['.html', '.css', '.js', '.mjs', '.json', '.svg', '.ico', '.wasm'];
const FORMS = { '.br': zlib.brotliDecompressSync, '.gz': zlib.gunzipSync };

test('every text file and module of the page has both forms, fresh and exact', () => {
    assert.ok(fs.existsSync(path.join(PAGE_DIR, 'index.html')),
        `No page in ${PAGE_DIR}: the web preset builds it there`);
    const names = fs.readdirSync(PAGE_DIR);
    const files = names.filter((name) => COMPRESSED_KINDS.includes(path.extname(name)));
    for (const kind of ['.html', '.css', '.js', '.wasm'])
        assert.ok(files.some((name) => name.endsWith(kind)), `a ${kind} file in the page`);
    for (const name of files) {
        const file = path.join(PAGE_DIR, name);
        const original = fs.readFileSync(file);
        for (const [suffix, decompress] of Object.entries(FORMS)) {
            const form = `${file}${suffix}`;
            assert.ok(fs.existsSync(form), `${name}${suffix} is written`);
            assert.ok(fs.statSync(form).mtimeMs >= fs.statSync(file).mtimeMs,
                `${name}${suffix} is not older than ${name}`);
            assert.deepEqual(decompress(fs.readFileSync(form)), original, `${name}${suffix}`);
        }
    }
    // And nothing else: no form without its file, no temporary file left.
    for (const name of names.filter((one) => /\.(br|gz)$/.test(one)))
        assert.ok(files.includes(name.slice(0, -3)), `${name} belongs to a file`);
    assert.deepEqual(names.filter((name) => name.endsWith('.tmp')), []);
});
