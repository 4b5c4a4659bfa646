// Weftwork's page: chooses and loads the module, wires the window's controls to it, puts each
// frame on the canvas and runs the 10 ms timer while the page is visible. It sizes the picture
// to the page, and says in words what is going on where the picture alone cannot: loading, a
// seed it cannot use, a picture too large for memory, a run halted by the cloth leaving the
// picture, and failures.
'use strict';

(function () {
    // (func (result v128) i32.const 0 i8x16.splat i8x16.popcnt): valid only where the engine
    // has WebAssembly SIMD.
    const SimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2,
        1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
    const TimerInterval = 10; // ms
    // What a call into the module changed.
    const FrameChanged = 1, TextsChanged = 2, AvailabilityChanged = 4, FailureToShow = 8,
        NoticeChanged = 16, SizeRefused = 32;
    // The module's lists of controls, read when it is ready (readLists): the control of each bit
    // of the commands' availability, the focus order and the rotation buttons in its order.
    let Commands = [];
    let FocusOrder = [];
    let Rotations = [];
    // After the window's focus order, the page's own stops: here the swatch and the picture must
    // be reached without a mouse.
    const PageStops = ['Shape1', 'PaintBox1'];

    const byId = (Id) => document.getElementById(Id);
    // A failure to load, in the words shown to the user.
    class LoadFailure extends Error {}
    const Picture = byId('Picture');
    const Canvas = byId('PaintBox1');
    const Context = Canvas.getContext('2d');
    // Asked for first, before anything else is done: the module is the largest file.
    const ModuleName = typeof WebAssembly === 'object' && WebAssembly.validate(SimdProbe)
        ? 'weftwork' : 'weftwork-scalar';
    const Compiled = compileModule(ModuleName + '.wasm');
    Compiled.catch(() => {}); // reported where it is awaited
    const Seed = seedOfAddress();

    let Module = null;
    let Frame = null; // an ImageData over the module's frame, remade when that moves
    let Timer = 0;
    let RunStarted = false;
    let FirstFrameMarked = false;
    let PaintSize = { width: 0, height: 0 };
    // What the user did before the module was ready, handed to it then.
    let LogoToggles = 0;

    // ?seed=N, 0 <= N < 2^64 in decimal: every Start replays the same run. A value that is not
    // one is named on the page, and the runs are seeded from the clock.
    function seedOfAddress() {
        const Text = new URLSearchParams(location.search).get('seed');
        if (Text === null) {
            return null;
        }
        if (/^[0-9]{1,20}$/.test(Text)) {
            const Value = BigInt(Text);
            if (Value < (1n << 64n)) {
                return { low: Number(Value & 0xFFFFFFFFn), high: Number(Value >> 32n) };
            }
        }
        showNotice('SeedNotice', seedIgnoredText(Text));
        return null;
    }

    function seedIgnoredText(Text) {
        const Shown = Text.length > 40 ? Text.slice(0, 40) + '…' : Text;
        return 'seed ignored: "' + Shown + '" is not a whole number below 2^64 in decimal ' +
            'digits, so each Start takes its seed from the clock.';
    }

    // The texts of a list the module exports item by item, up to its null.
    function listOf(Export) {
        const List = [];
        for (let Pointer; (Pointer = Module[Export](List.length)) !== 0;) {
            List.push(textAt(Pointer));
        }
        return List;
    }

    // The lists the page's controls follow, and the material list's items, the first chosen.
    function readLists() {
        Commands = listOf('_weft_command_control');
        FocusOrder = listOf('_weft_focus_control').concat(PageStops);
        Rotations = listOf('_weft_rotation_control');
        const Materials = byId('ComboBox1');
        for (const Name of listOf('_weft_material_item')) {
            const Item = document.createElement('option');
            Item.textContent = Name;
            Materials.appendChild(Item);
        }
        Materials.selectedIndex = 0;
    }

    function textAt(Pointer) {
        const Heap = Module.HEAPU8;
        let End = Pointer;
        while (Heap[End] !== 0) {
            End++;
        }
        return new TextDecoder().decode(Heap.subarray(Pointer, End));
    }

    // Runs a command of the module (its export's name) and brings the page up to what it
    // changed. Before the module is ready, and after it stopped, nothing happens.
    function run(Command, ...Args) {
        if (Module === null) {
            return 0;
        }
        try {
            const Changes = Module[Command](...Args);
            show(Changes);
            return Changes;
        } catch (Error) {
            // The module itself stopped (out of memory): it can take no more commands.
            stopTimer();
            Module = null;
            showFailure(moduleStoppedText(Error));
            return 0;
        }
    }

    function show(Changes) {
        if (Changes & FrameChanged) {
            putFrame();
        }
        if (Changes & TextsChanged) {
            byId('Label1').textContent = textAt(Module._weft_tick_text());
            byId('Label2').textContent = textAt(Module._weft_balance_text());
        }
        if (Changes & AvailabilityChanged) {
            showAvailability();
        }
        if (Changes & NoticeChanged) {
            showNotice('HaltNotice', textAt(Module._weft_notice_text()));
        }
        if (Changes & FailureToShow) {
            showFailure(textAt(Module._weft_failure_text()));
        }
    }

    // The frame at the canvas's top-left, in one transfer of each part that the command changed:
    // the rest of the canvas shows the frame already.
    function putFrame() {
        const Width = Module._weft_frame_width();
        const Height = Module._weft_frame_height();
        if (Width === 0 || Height === 0) {
            Context.clearRect(0, 0, Canvas.width, Canvas.height);
            return;
        }
        const Pointer = Module._weft_frame();
        const Memory = Module.HEAPU8.buffer;
        if (Frame === null || Frame.data.buffer !== Memory || Frame.data.byteOffset !== Pointer ||
            Frame.width !== Width || Frame.height !== Height) {
            Frame = new ImageData(new Uint8ClampedArray(Memory, Pointer, Width * Height * 4),
                Width, Height);
        }
        // Their count, then X, Y, width and height of each.
        const AreasAt = Module._weft_frame_areas();
        const Count = new Int32Array(Memory, AreasAt, 1)[0];
        const Areas = new Int32Array(Memory, AreasAt + 4, 4 * Count);
        for (let At = 0; At < Areas.length; At += 4) {
            Context.putImageData(Frame, 0, 0, Areas[At], Areas[At + 1], Areas[At + 2],
                Areas[At + 3]);
        }
        if (RunStarted && !FirstFrameMarked) {
            FirstFrameMarked = true;
            performance.mark('weftwork-first-frame');
        }
    }

    function showAvailability() {
        const Bits = Module._weft_available();
        const Focused = document.activeElement;
        Commands.forEach((Id, Bit) => {
            byId(Id).disabled = (Bits & (1 << Bit)) === 0;
        });
        // A control that loses its availability hands the focus on, as in the window.
        if (Focused && Focused.disabled) {
            const From = FocusOrder.indexOf(Focused.id);
            for (let Step = 1; Step < FocusOrder.length; Step++) {
                const Next = byId(FocusOrder[(From + Step) % FocusOrder.length]);
                if (!Next.disabled) {
                    Next.focus();
                    break;
                }
            }
        }
    }

    function showFailure(Message) {
        if (Message === '') {
            return;
        }
        byId('FailureText').textContent = Message;
        byId('Failure').hidden = false;
    }

    function tick() {
        run('_weft_tick');
    }

    function startTimer() {
        if (Timer === 0 && Module !== null) {
            Timer = setInterval(tick, TimerInterval);
        }
    }

    function stopTimer() {
        if (Timer !== 0) {
            clearInterval(Timer);
            Timer = 0;
        }
    }

    // Frames every 10 ms while the page is seen; none while it is hidden.
    function followVisibility() {
        if (document.visibilityState === 'visible') {
            startTimer();
        } else {
            stopTimer();
        }
    }

    // The picture fills the room the page's arrangement gives it, in whole pixels, but is never
    // taller than wide: the cloth is sized from the picture's height, and the widest, the
    // "water" cloth, spans about 0.77 of the height at Start and a little more once knocked.
    // A picture at least as wide as high keeps every cloth inside it. Its pixels are its CSS
    // pixels.
    function pictureRoom() {
        const Width = Math.max(Math.floor(Picture.clientWidth), 1);
        const Height = Math.max(Math.min(Math.floor(Picture.clientHeight), Width), 1);
        return { width: Width, height: Height };
    }

    // The buffers are made anew at the new size, and the frame redrawn.
    function followSize() {
        const Room = pictureRoom();
        if (Room.width === PaintSize.width && Room.height === PaintSize.height) {
            return;
        }
        PaintSize = Room;
        resizePicture(Room.width, Room.height);
    }

    function sizeCanvas(Width, Height) {
        Canvas.style.width = Width + 'px';
        Canvas.style.height = Height + 'px';
        Canvas.width = Width;
        Canvas.height = Height;
        Frame = null;
    }

    // Where the module finds no memory for a picture of the size, the picture is made smaller,
    // a tenth at a time in each direction, until it fits, and the page says so.
    function resizePicture(Width, Height) {
        let Kept = { width: Width, height: Height };
        sizeCanvas(Width, Height);
        if (Module === null) {
            return;
        }
        while (run('_weft_resize', Kept.width, Kept.height) & SizeRefused) {
            if (Module === null || (Kept.width === 1 && Kept.height === 1)) {
                return;
            }
            Kept = { width: Math.max(Math.floor(Kept.width * 0.9), 1),
                height: Math.max(Math.floor(Kept.height * 0.9), 1) };
            sizeCanvas(Kept.width, Kept.height);
        }
        showNotice('SizeNotice', Kept.width === Width && Kept.height === Height ? ''
            : `A picture of ${Width} x ${Height} pixels needs more memory than the browser ` +
              `gives this page, so the page shows a smaller one that fits: ${Kept.width} x ` +
              `${Kept.height} pixels. A smaller window gives a picture that fills it.`);
    }

    function colorOfSwatch() {
        const Value = byId('Shape1').value; // #rrggbb
        return [1, 3, 5].map((At) => parseInt(Value.substr(At, 2), 16));
    }

    function wireControls() {
        byId('Button1').addEventListener('click', () => {
            RunStarted = true;
            run('_weft_start', Seed !== null ? 1 : 0, Seed ? Seed.low : 0, Seed ? Seed.high : 0);
        });
        byId('Button2').addEventListener('click', () => run('_weft_knock'));
        byId('Button3').addEventListener('click', () => run('_weft_stop'));
        byId('Button4').addEventListener('click', () => run('_weft_pause'));
        byId('Button7').addEventListener('click', () => run('_weft_step'));
        // A rotation button turns by its place in the module's list.
        byId('Controls').addEventListener('click', (Event) => {
            const Button = Rotations.indexOf(Event.target.id);
            if (Button >= 0) {
                run('_weft_rotate', Button);
            }
        });
        byId('CheckBox1').addEventListener('change',
            (Event) => run('_weft_normals', Event.target.checked ? 1 : 0));
        byId('ComboBox1').addEventListener('change',
            (Event) => run('_weft_material', Event.target.selectedIndex));
        // The browser's colour picker; a confirmed colour is the lines' colour and the swatch's.
        byId('Shape1').addEventListener('change', () => run('_weft_color', ...colorOfSwatch()));
        // Any mouse button anywhere on the picture, or Enter or Space on it, shows or hides the
        // logo; nothing is redrawn.
        const toggleLogo = () => {
            if (Module !== null) {
                run('_weft_toggle_logo');
            } else {
                LogoToggles++;
            }
        };
        Canvas.addEventListener('pointerdown', toggleLogo);
        Canvas.addEventListener('contextmenu', (Event) => Event.preventDefault());
        Canvas.addEventListener('keydown', (Event) => {
            if (Event.key === 'Enter' || Event.key === ' ') {
                Event.preventDefault();
                if (!Event.repeat) {
                    toggleLogo();
                }
            }
        });
        byId('FailureOk').addEventListener('click', () => {
            byId('Failure').hidden = true;
        });
        new ResizeObserver(followSize).observe(Picture);
        document.addEventListener('visibilitychange', followVisibility);
        followSize();
    }

    // What the page says beside the picture; an empty text takes the notice away.
    function showNotice(Id, Text) {
        const Notice = byId(Id);
        Notice.textContent = Text;
        Notice.hidden = Text === '';
    }

    // The module's bytes fetched and compiled, streaming where the server names their type.
    async function compileModule(File) {
        if (typeof WebAssembly !== 'object') {
            throw new LoadFailure('Weftwork needs WebAssembly, which this browser lacks or has ' +
                'turned off. Open the page in a current browser with WebAssembly turned on.');
        }
        let Response;
        try {
            Response = await fetch(File);
        } catch (Error) {
            Response = null;
        }
        if (Response === null || !Response.ok) {
            throw new LoadFailure('Weftwork could not be loaded: the page could not fetch its ' +
                'module, ' + File + (Response ? ' (HTTP ' + Response.status + ')' : '') +
                '. Check the connection and reload the page.');
        }
        try {
            if (typeof WebAssembly.compileStreaming === 'function' &&
                (Response.headers.get('Content-Type') || '').startsWith('application/wasm')) {
                return await WebAssembly.compileStreaming(Response);
            }
            return await WebAssembly.compile(await Response.arrayBuffer());
        } catch (Error) {
            throw new LoadFailure('Weftwork could not start: this browser could not compile ' +
                'its WebAssembly module ' + File + ' (' + Error.message + '). Reload the page, ' +
                'or open it in a current browser with WebAssembly.');
        }
    }

    // The module's script is loaded by the page after this one: deferred as this one is, it has
    // run when the document's content is loaded.
    function moduleScript() {
        return new Promise((Resolve, Reject) => {
            const Ready = () => {
                if (typeof WeftworkModule === 'function') {
                    Resolve(WeftworkModule);
                } else {
                    Reject(new LoadFailure('Weftwork could not be loaded: the page could not ' +
                        'fetch its script weftwork.js. Check the connection and reload the page.'));
                }
            };
            if (document.readyState === 'complete') {
                Ready();
            } else {
                document.addEventListener('DOMContentLoaded', Ready, { once: true });
            }
        });
    }

    // The module made from the compiled bytes, not fetched again by its script.
    async function instantiate() {
        const Factory = await moduleScript();
        const Code = await Compiled;
        return Factory({
            instantiateWasm(Imports, Receive) {
                WebAssembly.instantiate(Code, Imports).then(
                    (Instance) => Receive(Instance, Code),
                    (Error) => failLoading(new LoadFailure('Weftwork could not start: its ' +
                        'module did not fit its script (' + Error.message + '). Reload the ' +
                        'page.')));
                return {};
            },
        });
    }

    function moduleStoppedText(Error) {
        return 'Weftwork stopped: its module failed (' +
            String(Error && Error.message ? Error.message : Error) +
            '), most likely for want of memory. Reload the page, in a smaller window if it ' +
            'happens again.';
    }

    function failLoading(Error) {
        showNotice('LoadingNotice', '');
        showFailure(Error instanceof LoadFailure ? Error.message
            : 'Weftwork could not be loaded (' + Error.message + '). Reload the page.');
    }

    // The logo, decoded by the browser, as RGBA pixels; null where it cannot be had.
    async function decodeLogo() {
        try {
            const Response = await fetch('logo.jpg');
            const Bitmap = await createImageBitmap(await Response.blob(),
                { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
            const Surface = typeof OffscreenCanvas === 'function'
                ? new OffscreenCanvas(Bitmap.width, Bitmap.height)
                : Object.assign(document.createElement('canvas'),
                    { width: Bitmap.width, height: Bitmap.height });
            const Drawing = Surface.getContext('2d');
            Drawing.drawImage(Bitmap, 0, 0);
            return Drawing.getImageData(0, 0, Bitmap.width, Bitmap.height);
        } catch (Error) {
            return null;
        }
    }

    async function load() {
        const [Logo, Loaded] = await Promise.all([decodeLogo(), instantiate()]);
        if (Logo !== null) {
            const Room = Loaded._weft_logo_room(Logo.width, Logo.height);
            if (Room !== 0) {
                Loaded.HEAPU8.set(Logo.data, Room);
                Loaded._weft_take_logo();
            }
        }
        Module = Loaded;
        readLists();
        document.documentElement.dataset.module = ModuleName;
        // What was chosen before the module was there.
        run('_weft_normals', byId('CheckBox1').checked ? 1 : 0);
        run('_weft_color', ...colorOfSwatch());
        for (; LogoToggles > 0; LogoToggles--) {
            run('_weft_toggle_logo');
        }
        resizePicture(PaintSize.width, PaintSize.height);
        showAvailability();
        showNotice('LoadingNotice', '');
        document.documentElement.dataset.ready = 'true';
        followVisibility();
    }

    wireControls();
    load().catch(failLoading);
})();
