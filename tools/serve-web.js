#!/usr/bin/env node
// Serves Weftwork's page: the files of one folder, read-only, on 127.0.0.1.
//   node tools/serve-web.js [PORT] [FOLDER]      (8000 and build/web unless given)
// Port 0 takes a free port; the address printed then names it. Only node's own modules: the
// page must be servable on any machine with node and nothing installed from a registry.
// As a static host should: each file with a tag of its bytes, and a 304 to a request that has
// them already; in its brotli or gzip form, written by the build beside it, where the request
// accepts one; under a policy that also keeps the page out of other sites' frames.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

// The same policy as the page's own <meta>: its own files only, WebAssembly compilation, and
// nothing else, so that a server without the header and this one serve the same page.
const CONTENT_SECURITY_POLICY =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
    "img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'";
// The header says one thing more, which a <meta> policy cannot (browsers ignore it there): no
// site may show the page inside a frame of its own.
const HEADER_POLICY = `${CONTENT_SECURITY_POLICY}; frame-ancestors 'none'`;

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
    '.jpg': 'image/jpeg',
    '.jpeg': 'image/jpeg',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
};

// The compressed forms the build writes beside a file (tools/compress-web.js), by the name of
// their content coding; at equal weight in a request, the first is preferred. They are sent only
// in place of their file, never under their own names.
const ENCODINGS = [
    { coding: 'br', suffix: '.br' },
    { coding: 'gzip', suffix: '.gz' },
];
const IDENTITY = { coding: 'identity', suffix: '' };

// The file a request's path names inside the root folder, or null when it names none: a path
// that does not decode, holds a NUL or a backslash, or has a ".." segment (before or after
// decoding) is refused rather than resolved, so nothing outside that folder is ever reached.
function fileForPath(root, urlPath) {
    let decoded;
    try {
        decoded = decodeURIComponent(urlPath);
    } catch {
        return null;
    }
    if (!decoded.startsWith('/') || /[\0\\]/.test(decoded)) return null;
    const segments = decoded.split('/');
    if (segments.includes('..') || urlPath.split('/').includes('..')) return null;
    let relative = path.posix.normalize(decoded);
    if (relative.endsWith('/')) relative += 'index.html';
    const file = path.join(root, relative);
    if (file !== root && !file.startsWith(root + path.sep)) return null;
    return file;
}

// The weight (q, 0 to 1) that an Accept-Encoding header gives each content coding it names, by
// its name in lower case ('*' for any other). An entry whose weight does not parse counts as not
// named.
function codingWeights(header) {
    const weights = new Map();
    for (const entry of header.split(',')) {
        const [coding, ...parameters] = entry.split(';').map((part) => part.trim());
        if (coding === '') continue;
        let weight = 1;
        for (const parameter of parameters) {
            if (!/^q\s*=/i.test(parameter)) continue;
            const match = /^q\s*=\s*(0(?:\.\d{0,3})?|1(?:\.0{0,3})?)$/i.exec(parameter);
            weight = match ? Number(match[1]) : NaN;
        }
        if (!Number.isNaN(weight)) weights.set(coding.toLowerCase(), weight);
    }
    return weights;
}

// How much a request wants a coding. Without the header, only the file as it is: a client that
// does not say what it can decode gets nothing it must decode. The file as it is stays
// acceptable unless the header excludes it ("identity;q=0", or "*;q=0" without "identity"), but
// below any coding the header asks for.
function weightOf(header, coding) {
    if (header === undefined) return coding === 'identity' ? 1 : 0;
    const weights = codingWeights(header);
    const named = coding === 'gzip' && !weights.has('gzip') ? 'x-gzip' : coding;
    if (weights.has(named)) return weights.get(named);
    if (weights.has('*')) return weights.get('*');
    return coding === 'identity' ? Number.MIN_VALUE : 0;
}

// The form of the file to send: the one the request weighs highest (the first of ENCODINGS at
// equal weight, the file itself last) among those there are, or null when it accepts none. A
// compressed form older than its file is stale and not there.
async function chooseForm(file, stat, header) {
    const forms = [];
    for (const encoding of ENCODINGS) {
        try {
            const form = await fs.promises.stat(file + encoding.suffix);
            if (form.isFile() && form.mtimeMs >= stat.mtimeMs) forms.push(encoding);
        } catch {
            // Not written for this file.
        }
    }
    forms.push(IDENTITY);
    let best = null;
    let bestWeight = 0;
    for (const form of forms) {
        const weight = weightOf(header, form.coding);
        if (weight > bestWeight) [best, bestWeight] = [form, weight];
    }
    return best;
}

// A strong tag of the bytes sent: each form of a file, and each of its versions, has its own.
function entityTag(body) {
    return `"${crypto.createHash('sha256').update(body).digest('base64url').slice(0, 27)}"`;
}

// Whether the client's copy is the one it would be sent (RFC 9110, 13.1.2 and 13.1.4): by the
// tag when the request names tags (weakly compared), by the time only when it names none.
function isUnchanged(request, tag, modified) {
    const tags = request.headers['if-none-match'];
    if (tags !== undefined) {
        return tags.split(',').map((one) => one.trim().replace(/^W\//, ''))
            .some((one) => one === '*' || one === tag);
    }
    const since = Date.parse(request.headers['if-modified-since'] || '');
    return !Number.isNaN(since) && Math.floor(modified.getTime() / 1000) * 1000 <= since;
}

function refuse(response, status, text, headers = {}) {
    response.writeHead(status, {
        'Content-Type': 'text/plain; charset=utf-8',
        'Content-Length': Buffer.byteLength(text),
        ...headers,
    });
    response.end(text);
}

async function serve(root, request, response) {
    response.setHeader('Content-Security-Policy', HEADER_POLICY);
    response.setHeader('X-Content-Type-Options', 'nosniff');
    // Every reuse is checked with the server first: a reload of an unchanged page costs a
    // request and a 304 per file.
    response.setHeader('Cache-Control', 'no-cache');
    if (request.method !== 'GET' && request.method !== 'HEAD') {
        refuse(response, 405, 'Method not allowed\n', { Allow: 'GET, HEAD' });
        return;
    }
    const urlPath = (request.url || '/').split(/[?#]/)[0];
    const file = fileForPath(root, urlPath);
    if (file === null) {
        refuse(response, 400, 'Bad request\n');
        return;
    }
    // A folder is served only through its index.html: never as a listing.
    let stat;
    try {
        stat = await fs.promises.stat(file);
    } catch {
        stat = null;
    }
    const compressedForm = ENCODINGS.some(({ suffix }) => file.endsWith(suffix));
    if (stat === null || !stat.isFile() || compressedForm) {
        refuse(response, 404, 'Not found\n');
        return;
    }
    response.setHeader('Vary', 'Accept-Encoding');
    const form = await chooseForm(file, stat, request.headers['accept-encoding']);
    if (form === null) {
        refuse(response, 406, 'Not acceptable\n');
        return;
    }
    // The page's files are small: each is read whole, and its tag is that of the bytes sent.
    const body = await fs.promises.readFile(file + form.suffix);
    const tag = entityTag(body);
    response.setHeader('ETag', tag);
    response.setHeader('Last-Modified', stat.mtime.toUTCString());
    if (isUnchanged(request, tag, stat.mtime)) {
        response.writeHead(304);
        response.end();
        return;
    }
    const headers = {
        'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'Content-Length': body.length,
    };
    if (form !== IDENTITY) headers['Content-Encoding'] = form.coding;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
}

// Starts the server on 127.0.0.1; resolves to the server once it listens (its port, when 0 was
// asked for, in server.address().port).
function startServer(folder, port) {
    const root = path.resolve(folder);
    const server = http.createServer((request, response) => {
        serve(root, request, response).catch(() => {
            // The file went between its look-up and its reading, or could not be read.
            if (response.headersSent) response.destroy();
            else refuse(response, 500, 'The file could not be read\n');
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server));
    });
}

module.exports = { startServer, fileForPath, CONTENT_SECURITY_POLICY, HEADER_POLICY };

if (require.main === module) {
    const [portText = '8000', folder = path.join(__dirname, '..', 'build', 'web')] =
        process.argv.slice(2);
    const port = Number(portText);
    if (!/^\d+$/.test(portText) || port > 65535) {
        console.error(`serve-web: not a port: ${portText}`);
        process.exit(2);
    }
    if (!fs.existsSync(path.join(folder, 'index.html'))) {
        console.error(`serve-web: no index.html in ${folder}`);
        process.exit(1);
    }
    startServer(folder, port).then(
        (server) => console.log(`http://127.0.0.1:${server.address().port}/`),
        (error) => {
            console.error(`serve-web: ${error.message}`);
            process.exit(1);
        });
}
