// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The window's behaviour, as the desktop program has it: Comprobar shows the
// account check's answer in a modal box, Salir ends the program, and nothing
// else happens (Enter in a field checks nothing, Escape ends nothing). The
// check is the program's own C++, compiled to WebAssembly (check.js) and to
// plain JavaScript (check-plain.js).

"use strict";

// The check's answer to the four texts (entity, office, control digits,
// account), exactly as the desktop program gives it.
const Comprobar = (() => {
    // check.js holds the check as a WebAssembly module; where WebAssembly is
    // off (a policy that blocks it, Safari's Lockdown Mode) or its module will
    // not start, check-plain.js holds the same module compiled to JavaScript.
    // Either fails alike where its file does not load, where it does not
    // define the check, or where the check will not start: the other is tried.
    const script = (name) => new Promise((resolve, reject) => {
        const element = document.createElement("script");
        element.src = name;
        element.onload = resolve;
        element.onerror = () => reject(new Error(`${name} did not load`));
        document.head.append(element);
    }).then(() => numarelCheck());
    // It loads once the window is drawn, which it would otherwise delay, or
    // when first asked, if sooner.
    let loaded;
    const load = () => (loaded ??= (typeof WebAssembly === "object" ? script("check.js") : Promise.reject())
        .catch(() => script("check-plain.js")));
    requestAnimationFrame(() => setTimeout(() => {
        load().catch(() => {});
        // Where the page is served (a browser allows no worker for a file),
        // its worker keeps its files for it to open without the network.
        // Where service workers are off (a private window, a policy), the
        // page works as it does from a file.
        if (location.protocol !== "file:" && navigator.serviceWorker)
            navigator.serviceWorker.register("worker.js").catch(() => {});
    }));
    return async (...texts) => {
        const check = await load();
        // Texts cross as UTF-16 units into the module's memory, and back.
        const at = check.numarelTexts(texts.reduce((units, text) => units + text.length, 0));
        if (!at)
            throw new Error("no memory for the texts");
        const units = new Uint16Array(check.memory.buffer);
        let i = at / 2;
        for (const text of texts) {
            for (let j = 0; j < text.length; ++j)
                units[i++] = text.charCodeAt(j);
        }
        const length = check.numarelComprobar(...texts.map((text) => text.length));
        if (!length)
            throw new Error("the check was given other lengths than it had room for");
        const start = check.numarelMessage() / 2;
        return String.fromCharCode(...new Uint16Array(check.memory.buffer).subarray(start, start + length));
    };
})();

(() => {
    // What only the script shows it makes itself: where no script runs (a text
    // browser, which applies no CSS either), a closed box and the end of the
    // page would be read as text beside the window.
    // The box: a dialog named by its title and its message, which screen
    // readers then say once, as they say the dialog, instead of reading them
    // as its text too.
    const box = document.createElement("dialog");
    box.id = "box";
    box.tabIndex = -1;
    box.setAttribute("aria-labelledby", "boxTitle boxText");
    box.innerHTML = '<h2 id="boxTitle" aria-hidden="true">Numarel</h2><p id="boxText" aria-hidden="true"></p>' +
        '<button id="boxOk" type="button">Aceptar</button>';
    document.body.append(box);

    const form1 = document.getElementById("Form1");
    const fields = ["txtEnt", "txtOfi", "txtCtr", "txtCta"].map((id) => document.getElementById(id));
    const comprobar = document.getElementById("Command1");
    const salir = document.getElementById("Command2");

    // A field takes at most its maximum length in UTF-16 units, and never half
    // a character: an edit that the limit would cut inside one (an emoji with
    // one unit of room left) is refused whole, as on the desktop, where a
    // browser would keep what comes before the cut. Where a character's halves
    // come one at a time, a first half with no room after it is refused, and
    // so is a second half with no first before it.
    const isFirstHalf = (unit) => unit >= 0xd800 && unit < 0xdc00;
    const isSecondHalf = (unit) => unit >= 0xdc00 && unit < 0xe000;
    // What a browser inserts into a one-line field of what comes in: line
    // breaks at its end dropped, and each other one a blank (Chromium, Firefox
    // and WebKit alike).
    const asInserted = (text) => text.replace(/(\r\n|\r|\n)+$/, "").replace(/\r\n|\r|\n/g, " ");
    for (const field of fields) {
        field.addEventListener("beforeinput", (event) => {
            const incoming = asInserted(event.data ?? event.dataTransfer?.getData("text/plain") ?? "");
            const start = field.selectionStart;
            const room = field.maxLength - field.value.length + (field.selectionEnd - start);
            const kept = incoming.slice(0, Math.max(room, 0));
            if (!kept)
                return;
            const last = kept.charCodeAt(kept.length - 1);
            if ((isFirstHalf(last) && (kept.length < incoming.length || kept.length === room)) ||
                (isSecondHalf(kept.charCodeAt(0)) && !isFirstHalf(field.value.charCodeAt(start - 1))))
                event.preventDefault();
        });
    }

    // Where the check cannot load at all (its file missing or blocked), the
    // box says so instead.
    const cannotCheck = "No se ha podido cargar la comprobación. Vuelva a cargar la página.";
    // The box takes the focus itself: a screen reader says its title and its
    // message as it says the box. Focus moved on into it (to Aceptar) leaves
    // Orca 43 silent, which has lost its place with the window gone inert,
    // and a second move a moment later would cut short what NVDA and
    // VoiceOver were saying of the box. As the box closes, the browser gives
    // the focus back to the window, and a moment later this gives it to
    // Comprobar, as the desktop program does: straight back to Comprobar,
    // Orca (43 and 48) says nothing, its place gone with the box.
    comprobar.addEventListener("click", async () => {
        const message = await Comprobar(...fields.map((field) => field.value)).catch(() => cannotCheck);
        if (box.open)
            return;
        document.getElementById("boxText").textContent = message;
        form1.focus();
        box.showModal();
        box.focus();
    });
    box.addEventListener("keydown", (event) => {
        if (event.target === box && (event.key === "Enter" || event.key === " ")) {
            event.preventDefault();
            box.close();
        }
    });
    document.getElementById("boxOk").addEventListener("click", () => box.close());
    // However the box closes (Enter, Space, Aceptar, Escape), unless the user
    // has moved the focus meanwhile. The moment, in milliseconds, is for the
    // browser to tell screen readers of the window first.
    const aMoment = 300;
    box.addEventListener("close", () => setTimeout(() => {
        if (document.activeElement === form1)
            comprobar.focus();
    }, aMoment));

    // Installable where it is served: a page opened from its file may fetch no
    // manifest (Chromium says so, an error in its console, at every open).
    if (location.protocol !== "file:") {
        const manifest = document.createElement("link");
        manifest.rel = "manifest";
        manifest.href = "manifest.webmanifest";
        document.head.append(manifest);
    }

    // The window closes where the browser lets a page close it (a window with
    // this page alone in its history, an installed app's window). Where it does
    // not, the page ends all the same: the window and what was typed are gone.
    salir.addEventListener("click", () => {
        form1.remove();
        box.remove();
        const ended = document.createElement("p");
        ended.id = "ended";
        ended.tabIndex = -1;
        ended.textContent = "Numarel ha terminado. Puede cerrar esta pestaña.";
        document.body.append(ended);
        ended.focus();
        window.close();
    });
})();
