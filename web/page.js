// Weftwork's page: chooses and loads the module, wires the window's controls to it, puts each
// frame on the canvas and runs the 10 ms timer while the page is visible.
'use strict';

(function () {
    // (func (result v128) i32.const 0 i8x16.splat i8x16.popcnt): valid only where the engine
    // has WebAssembly SIMD.
    const SimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2,
        1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
    const TimerInterval = 10; // ms
    // The picture's distance to the client area's edges: left 88 and right 7, top 8 and bottom 11.
    const PaintMargin = { width: 95, height: 19 };
    // What a call into the module changed.
    const FrameChanged = 1, TextsChanged = 2, AvailabilityChanged = 4, FailureToShow = 8;
    // The commands whose availability the module sets, in the order of its bits.
    const Commands = ['Button1', 'Button2', 'Button3', 'Button4', 'Button7', 'ComboBox1',
        'Button5', 'Button6'];
    const FocusOrder = ['Button1', 'Button2', 'Button3', 'Button4', 'Button5', 'Button6',
        'Button7', 'Button8', 'Button9', 'Button10', 'Button11', 'CheckBox1', 'ComboBox1',
        'Shape1', 'PaintBox1'];
    // The rotation buttons, in the module's order: y+ y- z+ z- x+ x-.
    const Rotations = ['Button5', 'Button6', 'Button8', 'Button9', 'Button10', 'Button11'];

    const byId = (Id) => document.getElementById(Id);
    const Form = byId('MainForm');
    const Canvas = byId('PaintBox1');
    const Context = Canvas.getContext('2d');
    const Seed = seedOfAddress();

    let Module = null;
    let Frame = null; // an ImageData over the module's frame, remade when that moves
    let Timer = 0;
    let RunStarted = false;
    let FirstFrameMarked = false;
    let PaintSize = { width: 0, height: 0 };
    // What the user did before the module was ready, handed to it then.
    let MaterialChosen = -1;
    let LogoToggles = 0;

    // ?seed=N, 0 <= N < 2^64 in decimal: every Start replays the same run.
    function seedOfAddress() {
        const Text = new URLSearchParams(location.search).get('seed');
        if (Text === null || !/^[0-9]{1,20}$/.test(Text)) {
            return null;
        }
        const Value = BigInt(Text);
        if (Value >= (1n << 64n)) {
            return null;
        }
        return { low: Number(Value & 0xFFFFFFFFn), high: Number(Value >> 32n) };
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
            return;
        }
        try {
            show(Module[Command](...Args));
        } catch (Error) {
            // The module itself stopped (out of memory): it can take no more commands.
            stopTimer();
            Module = null;
            showFailure(String(Error && Error.message ? Error.message : Error));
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

    // The picture follows the client area on all four sides, in whole pixels; its pixels are
    // its CSS pixels. The buffers are made anew at the new size, and the frame redrawn.
    function followSize() {
        const Width = Math.max(Form.clientWidth - PaintMargin.width, 1);
        const Height = Math.max(Form.clientHeight - PaintMargin.height, 1);
        if (Width === PaintSize.width && Height === PaintSize.height) {
            return;
        }
        PaintSize = { width: Width, height: Height };
        Canvas.style.width = Width + 'px';
        Canvas.style.height = Height + 'px';
        Canvas.width = Width;
        Canvas.height = Height;
        Frame = null;
        run('_weft_resize', Width, Height);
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
        Rotations.forEach((Id, Button) => {
            byId(Id).addEventListener('click', () => run('_weft_rotate', Button));
        });
        byId('CheckBox1').addEventListener('change',
            (Event) => run('_weft_normals', Event.target.checked ? 1 : 0));
        byId('ComboBox1').addEventListener('change', (Event) => {
            if (Module !== null) {
                run('_weft_material', Event.target.selectedIndex);
            } else {
                MaterialChosen = Event.target.selectedIndex;
            }
        });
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
        new ResizeObserver(followSize).observe(Form);
        document.addEventListener('visibilitychange', followVisibility);
        followSize();
    }

    function loadScript(Source) {
        return new Promise((Resolve, Reject) => {
            const Script = document.createElement('script');
            Script.src = Source;
            Script.onload = Resolve;
            Script.onerror = () => Reject(new Error('The page could not load ' + Source + '.'));
            document.head.appendChild(Script);
        });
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
        const Name = WebAssembly.validate(SimdProbe) ? 'weftwork' : 'weftwork-scalar';
        const [Logo] = await Promise.all([decodeLogo(), loadScript(Name + '.js')]);
        const Loaded = await WeftworkModule();
        if (Logo !== null) {
            const Room = Loaded._weft_logo_room(Logo.width, Logo.height);
            if (Room !== 0) {
                Loaded.HEAPU8.set(Logo.data, Room);
                Loaded._weft_take_logo();
            }
        }
        Module = Loaded;
        document.documentElement.dataset.module = Name;
        // What was chosen before the module was there.
        if (MaterialChosen >= 0) {
            run('_weft_material', MaterialChosen);
        }
        run('_weft_normals', byId('CheckBox1').checked ? 1 : 0);
        run('_weft_color', ...colorOfSwatch());
        for (; LogoToggles > 0; LogoToggles--) {
            run('_weft_toggle_logo');
        }
        run('_weft_resize', PaintSize.width, PaintSize.height);
        showAvailability();
        document.documentElement.dataset.ready = 'true';
        followVisibility();
    }

    wireControls();
    load().catch((Error) => showFailure(Error.message));
})();
