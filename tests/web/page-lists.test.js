// The page's controls against the lists its module exports, under node alone: index.html read
// into a small stand-in for the document, page.js and the module run on it as in a browser. It
// fails when a control the module names is missing or of another kind, when the material list
// or the focus order differs from the module's, or when a command or a rotation button reaches
// another control than the module's list says.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const PAGE_DIR = path.resolve(process.env.WEFT_PAGE_DIR ||
    path.join(__dirname, '..', '..', 'build', 'web'));
const ORIGIN = 'http://page.test/';

// The page's own stops after the window's focus order: the swatch and the picture.
const PAGE_STOPS = ['Shape1', 'PaintBox1'];

// Elements without an end tag.
const VOID = new Set(['meta', 'link', 'input', 'br', 'img']);

class Element {
    constructor(tag, attributes = {}) {
        this.tagName = tag.toUpperCase();
        this.attributes = attributes;
        this.id = attributes.id || '';
        this.type = attributes.type || '';
        this.value = attributes.value || '';
        this.disabled = 'disabled' in attributes;
        this.hidden = 'hidden' in attributes;
        this.children = [];
        this.parent = null;
        this.listeners = {};
        this.textContent = '';
        this.style = {};
        this.dataset = {};
        this.selectedIndex = -1;
    }
    appendChild(child) {
        child.parent = this;
        this.children.push(child);
        if (this.tagName === 'SELECT' && this.selectedIndex < 0) this.selectedIndex = 0;
        if (this.onChildAdded) this.onChildAdded(child);
        return child;
    }
    get options() {
        return this.children.filter((child) => child.tagName === 'OPTION');
    }
    addEventListener(type, listener) {
        (this.listeners[type] = this.listeners[type] || []).push(listener);
    }
    // Sent to the element, then to its ancestors, as a bubbling event is; a disabled control
    // takes no click.
    dispatch(type, fields = {}) {
        if (type === 'click' && this.disabled) return;
        const event = { type, target: this, key: '', repeat: false, preventDefault() {},
            ...fields };
        for (let at = this; at !== null; at = at.parent) {
            for (const listener of at.listeners[type] || []) listener(event);
        }
    }
    focus() {
        this.ownerDocument.activeElement = this;
    }
    getContext() {
        return { putImageData() {}, clearRect() {}, drawImage() {} };
    }
    get clientWidth() {
        return 536;
    }
    get clientHeight() {
        return 348;
    }
}

// The elements of the page's body, in document order, with their nesting.
function parseBody(html) {
    const body = html.slice(html.indexOf('<body'));
    const root = new Element('body');
    const elements = [];
    let open = root;
    for (const [, end, tag, rest, text] of body.matchAll(/<(\/?)([a-zA-Z0-9]+)([^>]*)>([^<]*)/g)) {
        if (end) {
            if (open.parent !== null) open = open.parent;
            continue;
        }
        const attributes = {};
        for (const [, name, value] of rest.matchAll(/([a-zA-Z-]+)(?:="([^"]*)")?/g))
            attributes[name] = value === undefined ? '' : value;
        const element = new Element(tag.toLowerCase(), attributes);
        element.textContent = text.trim();
        open.appendChild(element);
        elements.push(element);
        if (!VOID.has(tag.toLowerCase())) open = element;
    }
    return elements;
}

// Whether Tab reaches the element: a control or tabindex 0, neither disabled nor inside hidden.
function tabbable(element) {
    const control = ['BUTTON', 'SELECT'].includes(element.tagName) ||
        (element.tagName === 'INPUT' && element.type !== 'hidden');
    if (!control && element.attributes.tabindex !== '0') return false;
    for (let at = element; at !== null; at = at.parent) {
        if (at.hidden) return false;
    }
    return true;
}

// The page as a browser runs it: the document of index.html, page.js, and the module it loads.
async function loadPage() {
    const elements = parseBody(fs.readFileSync(path.join(PAGE_DIR, 'index.html'), 'utf8'));
    const byId = new Map(elements.filter((element) => element.id).map((e) => [e.id, e]));
    let module = null;
    let ready = null;
    const documentElement = new Element('html');
    const contentLoaded = [];
    const document = {
        activeElement: null,
        visibilityState: 'visible',
        readyState: 'loading',
        documentElement,
        currentScript: null,
        getElementById: (id) => byId.get(id) || null,
        createElement: (tag) => Object.assign(new Element(tag), { ownerDocument: document }),
        addEventListener(type, listener) {
            if (type === 'DOMContentLoaded') contentLoaded.push(listener);
        },
        head: new Element('head'),
    };
    for (const element of elements) element.ownerDocument = document;

    const context = vm.createContext({
        console, document, TextDecoder, WebAssembly, URLSearchParams, BigInt, Promise,
        location: { search: '', href: ORIGIN },
        performance: { now: () => 0, mark() {} },
        setInterval: () => 1,
        clearInterval() {},
        ResizeObserver: class { observe() {} },
        ImageData: class {
            constructor(data, width, height) {
                Object.assign(this, { data, width, height });
            }
        },
        // The page's files; the logo is not decoded here.
        fetch: async (url) => {
            const name = String(url).replace(ORIGIN, '');
            if (!name.endsWith('.wasm')) throw new Error(`no ${name} under node`);
            return new Response(fs.readFileSync(path.join(PAGE_DIR, name)),
                { headers: { 'Content-Type': 'application/wasm' } });
        },
    });
    context.self = context;
    context.window = context;

    // The page's deferred scripts in their order: page.js, then the module's glue, whose factory
    // is wrapped so that the test holds the module the page gets; then the document's content is
    // loaded.
    const runScript = (source) => {
        document.currentScript = { src: ORIGIN + source };
        vm.runInContext(fs.readFileSync(path.join(PAGE_DIR, source), 'utf8'), context,
            { filename: source });
        document.currentScript = null;
    };
    ready = new Promise((resolve, reject) => {
        const deadline = Date.now() + 30000;
        (function wait() {
            if (documentElement.dataset.ready === 'true') return resolve();
            if (!byId.get('Failure').hidden)
                return reject(new Error(`the page failed: ${byId.get('FailureText').textContent}`));
            if (Date.now() > deadline) return reject(new Error('the page did not get ready'));
            setTimeout(wait, 5);
        })();
    });
    runScript('page.js');
    runScript('weftwork.js');
    const factory = context.WeftworkModule;
    context.WeftworkModule = (...args) => factory(...args).then((loaded) => {
        module = loaded;
        return loaded;
    });
    document.readyState = 'interactive';
    for (const listener of contentLoaded) listener();
    await ready;
    return { elements, byId, module, document };
}

// A list the module exports item by item, up to its null.
function listOf(module, name) {
    const list = [];
    for (let pointer; (pointer = module[name](list.length)) !== 0;) {
        const heap = module.HEAPU8;
        let end = pointer;
        while (heap[end] !== 0) end++;
        list.push(new TextDecoder().decode(heap.subarray(pointer, end)));
    }
    return list;
}

let page;
test.before(async () => {
    page = await loadPage();
});

function control(id, what) {
    const element = page.byId.get(id);
    assert.ok(element, `${what}: index.html has no control ${id}`);
    return element;
}

test('the material list shows the module\'s items, the first chosen', () => {
    const items = listOf(page.module, '_weft_material_item');
    assert.ok(items.length > 0, 'the module lists no material');
    const list = control('ComboBox1', 'the material list');
    assert.equal(list.tagName, 'SELECT');
    assert.deepEqual(list.options.map((option) => option.textContent), items);
    assert.equal(list.selectedIndex, 0);
});

test('each command\'s availability shows on the control the module names', () => {
    const commands = listOf(page.module, '_weft_command_control');
    assert.ok(commands.length > 0, 'the module lists no command');
    const check = (when) => {
        const bits = page.module._weft_available();
        commands.forEach((id, bit) => {
            const element = control(id, `command ${bit}`);
            assert.ok(['BUTTON', 'SELECT'].includes(element.tagName), `${id} is no command`);
            assert.equal(element.disabled, (bits & (1 << bit)) === 0, `${id} ${when}`);
        });
    };
    check('at load');
    control(commands[0], 'Start').dispatch('click');
    check('after Start');
    control('Button3', 'Stop').dispatch('click');
    check('after Stop');
});

test('each rotation button turns as the module\'s list says', () => {
    const rotations = listOf(page.module, '_weft_rotation_control');
    assert.ok(rotations.length > 0, 'the module lists no rotation');
    const turned = [];
    // A first call, of no button, binds the export for good: the glue's first binding would
    // replace the spy below.
    assert.equal(page.module._weft_rotate(-1), 0);
    const rotate = page.module._weft_rotate;
    page.module._weft_rotate = (button) => {
        turned.push(button);
        return rotate(button);
    };
    try {
        for (const id of rotations) {
            const element = control(id, 'a rotation button');
            assert.equal(element.tagName, 'BUTTON', `${id} is no button`);
            element.dispatch('click');
        }
    } finally {
        page.module._weft_rotate = rotate;
    }
    assert.deepEqual(turned, rotations.map((_, button) => button));
});

test('Tab moves in the module\'s focus order, then to the swatch and the picture', () => {
    const order = listOf(page.module, '_weft_focus_control').concat(PAGE_STOPS);
    for (const id of order) control(id, 'the focus order');
    assert.deepEqual(page.elements.filter(tabbable).map((element) => element.id), order);
});

test('a control that loses its availability hands the focus on in that order', () => {
    const order = listOf(page.module, '_weft_focus_control');
    const start = control('Button1', 'Start');
    assert.equal(start.disabled, false);
    start.focus();
    start.dispatch('click');
    // Start is now unavailable: the focus moves to the next available control of the order.
    const next = order.slice(1).find((id) => !page.byId.get(id).disabled);
    assert.equal(page.document.activeElement && page.document.activeElement.id, next);
    control('Button3', 'Stop').dispatch('click');
});

test('every control page.js names is in index.html', () => {
    const script = fs.readFileSync(path.join(PAGE_DIR, 'page.js'), 'utf8');
    const named = new Set([...script.matchAll(/byId\('([A-Za-z0-9]+)'\)/g)].map((m) => m[1]));
    for (const id of PAGE_STOPS) named.add(id);
    for (const id of named) control(id, 'page.js');
});
