#!/usr/bin/env node
// Serves Weftwork's page: the files of one folder, read-only, on 127.0.0.1.
//   node tools/serve-web.js [PORT] [FOLDER]      (8000 and build/web unless given)
// Port 0 takes a free port; the address printed then names it. Only node's own modules: the
// page must be servable on any machine with node and nothing installed from a registry.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

// The same policy as the page's own <meta>: its own files only, WebAssembly compilation, and
// nothing else, so that a server without the header and this one serve the same page.
const CONTENT_SECURITY_POLICY =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
    "img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'";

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

function refuse(response, status, text, headers = {}) {
    response.writeHead(status, {
        'Content-Type': 'text/plain; charset=utf-8',
        'Content-Length': Buffer.byteLength(text),
        ...headers,
    });
    response.end(text);
}

function serve(root, request, response) {
    response.setHeader('Content-Security-Policy', CONTENT_SECURITY_POLICY);
    response.setHeader('X-Content-Type-Options', 'nosniff');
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
    fs.stat(file, (error, stat) => {
        if (error || !stat.isFile()) {
            refuse(response, 404, 'Not found\n');
            return;
        }
        response.writeHead(200, {
            'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
            'Content-Length': stat.size,
        });
        if (request.method === 'HEAD') {
            response.end();
            return;
        }
        fs.createReadStream(file).on('error', () => response.destroy()).pipe(response);
    });
}

// Starts the server on 127.0.0.1; resolves to the server once it listens (its port, when 0 was
// asked for, in server.address().port).
function startServer(folder, port) {
    const root = path.resolve(folder);
    const server = http.createServer((request, response) => serve(root, request, response));
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server));
    });
}

module.exports = { startServer, fileForPath, CONTENT_SECURITY_POLICY };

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
