#!/usr/bin/env node
// Writes the brotli and gzip forms of each file named, beside it: FILE.br and FILE.gz, for a
// server to send in place of FILE where the request accepts them.
//   node tools/compress-web.js FILE...
// The same file gives the same bytes on every run and machine: both at their smallest setting,
// and the gzip header without a time or a system. Each form is written to a temporary name and
// renamed over the old one, so that a server never reads half of one.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

// The byte of the gzip header that names the system that wrote it (zlib puts its own there):
// 255, "unknown", on every machine. The header has no checksum of its own to keep.
const GZIP_SYSTEM_BYTE = 9;
const GZIP_UNKNOWN_SYSTEM = 255;

function gzip(content) {
    const packed = zlib.gzipSync(content, { level: zlib.constants.Z_BEST_COMPRESSION });
    packed[GZIP_SYSTEM_BYTE] = GZIP_UNKNOWN_SYSTEM;
    return packed;
}

// Text mode tunes brotli's context modelling for UTF-8; the module is binary.
function brotli(content, isText) {
    return zlib.brotliCompressSync(content, {
        params: {
            [zlib.constants.BROTLI_PARAM_MODE]: isText ? zlib.constants.BROTLI_MODE_TEXT
                : zlib.constants.BROTLI_MODE_GENERIC,
            [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
            [zlib.constants.BROTLI_PARAM_SIZE_HINT]: content.length,
        },
    });
}

function writeReplacing(file, content) {
    const temporary = `${file}.${process.pid}.tmp`;
    try {
        fs.writeFileSync(temporary, content);
        fs.renameSync(temporary, file);
    } catch (error) {
        fs.rmSync(temporary, { force: true });
        throw error;
    }
}

function compress(file) {
    const content = fs.readFileSync(file);
    const isText = path.extname(file).toLowerCase() !== '.wasm';
    writeReplacing(`${file}.br`, brotli(content, isText));
    writeReplacing(`${file}.gz`, gzip(content));
}

module.exports = { compress };

if (require.main === module) {
    const files = process.argv.slice(2);
    if (files.length === 0) {
        console.error('usage: compress-web.js FILE...');
        process.exit(2);
    }
    try {
        files.forEach(compress);
    } catch (error) {
        console.error(`compress-web: ${error.message}`);
        process.exit(1);
    }
}
