// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The window keeps the desktop window's places and sizes at 100 % zoom, and at
// any zoom, with the text alone made larger, or on a phone, every caption and
// entry shows whole (the desktop's rule: nothing cut), with no sideways
// scrolling on a phone and targets large enough for a finger.

import assert from "node:assert/strict";
import { after, describe, it } from "node:test";

import { CHROMIUM, FACTS, FIELDS, LIMITS, PLACES, WEBKIT, boxSays, launch, open } from "./support.mjs";

// WebKit's WebDriver can set neither a page's zoom nor its text's size, and
// MiniBrowser's window is never narrower than its toolbar, 447 px.
const zooms = { skip: WEBKIT && "WebKit's WebDriver cannot zoom" };
const phones = { skip: WEBKIT && "MiniBrowser's window is at least 447 px wide" };

// Each field's longest entry of digits (8 is a font's widest digit, or as wide).
const LONGEST = Object.fromEntries(Object.entries(LIMITS).map(([id, limit]) => [id, "8".repeat(limit)]));

// One browser for the tests, and one whose text is larger where the browser
// makes it so from its start (Firefox's default font size).
const browsers = {};
after(() => Promise.all(Object.values(browsers).map((browser) => browser.close())));
async function browserWith(options) {
    const key = JSON.stringify(options ?? {});
    browsers[key] ??= await launch(options);
    return browsers[key];
}

// Each control's box in the window, in CSS pixels from its top left, and the
// box of what it shows: its caption's text, or a field's longest entry.
function measure(page) {
    return page.evaluate((longest) => {
        const window = document.getElementById("Form1").getBoundingClientRect();
        const place = (r) => [r.left - window.left, r.top - window.top, r.width, r.height];
        const out = {
            window: place(window),
            page: [document.documentElement.scrollWidth, innerWidth],
            // CSS pixels to the desktop window's: 1 but where the text is larger.
            unit: parseFloat(getComputedStyle(document.documentElement).fontSize) / 16,
        };
        for (const control of document.querySelectorAll("#Form1 h1, #Form1 label, #Form1 input, #Form1 button")) {
            const entry = { box: place(control.getBoundingClientRect()) };
            if (control.localName === "input") {
                control.value = longest[control.id];
                entry.scrolls = control.scrollWidth > control.clientWidth;
            } else {
                const text = document.createRange();
                text.selectNodeContents(control);
                entry.text = place(text.getBoundingClientRect());
            }
            out[control.id] = entry;
        }
        return out;
    }, LONGEST);
}

// Every caption as wide as its control allows, every field showing its longest
// entry, no control over another (but for a label's last pixel, which its
// field covers, as on the desktop), and the window holding them all.
function assertWhole(seen) {
    const tolerance = 0.5;
    const within = (inner, outer) => inner[0] >= outer[0] - tolerance &&
        inner[0] + inner[2] <= outer[0] + outer[2] + tolerance;
    const pixel = seen.unit;
    const overlap = (a, b) => a[0] < b[0] + b[2] - pixel && b[0] < a[0] + a[2] - pixel &&
        a[1] < b[1] + b[3] - pixel && b[1] < a[1] + a[3] - pixel;
    const controls = Object.keys(PLACES);
    for (const id of controls) {
        const control = seen[id];
        if (control.text)
            assert.ok(within(control.text, control.box), `${id}: its caption (${control.text}) is wider than it (${control.box})`);
        if ("scrolls" in control)
            assert.equal(control.scrolls, false, `${id} scrolls its longest entry`);
        const [x, y, w, h] = control.box;
        assert.ok(x >= 0 && y >= 0 && x + w <= seen.window[2] && y + h <= seen.window[3], `${id} outside the window`);
        for (const other of controls.slice(controls.indexOf(id) + 1))
            assert.ok(!overlap(control.box, seen[other].box), `${id} (${control.box}) over ${other} (${seen[other].box})`);
    }
    for (const { label, name: field } of FACTS.controls.filter((c) => c.kind === "field"))
        assert.ok(seen[label].text[0] + seen[label].text[2] <= seen[field].box[0], `${label} runs into ${field}`);
}

describe("at 100 % zoom", () => {
    it("places every control where the desktop window has it, as large", async () => {
        const page = await open(await browserWith());
        const seen = await measure(page);
        const digit = await page.$eval("#txtEnt", (field) => {
            const probe = document.createElement("span");
            probe.style.font = getComputedStyle(field).font;
            probe.textContent = "0";
            document.body.append(probe);
            const width = probe.getBoundingClientRect().width;
            probe.remove();
            return width;
        });
        for (const [id, [left, top, width, height]] of Object.entries(PLACES)) {
            const [x, y, w, h] = seen[id].box;
            assert.deepEqual([x, y, h], [left, top, height], id);
            // A field as the window has it, or as its longest entry needs (a
            // digit per character, 4 px of frame on each side, 1 for the cursor).
            const expected = id.startsWith("txt") ? Math.max(width, LONGEST[id].length * digit + 9) : width;
            assert.ok(Math.abs(w - expected) < 0.05, `${id}: ${w} wide, not ${expected}`);
        }
        assert.deepEqual(seen.window.slice(2), FACTS.window.size);
        assertWhole(seen);
        await page.close();
    });
});

describe("every caption and entry whole", () => {
    it("at 200 % zoom", zooms, async () => {
        const page = await open(await browserWith());
        await page.setViewport({ width: 640, height: 360, deviceScaleFactor: 2 });
        assertWhole(await measure(page));
        await page.close();
    });

    // Text-only zoom makes the browser's own font size larger; the window's
    // measures follow it.
    it("with the text alone at 200 %", zooms, async () => {
        const browser = await browserWith(CHROMIUM ? undefined : { firefoxPrefs: { "font.size.variable.x-western": 32 } });
        const page = await open(browser);
        if (CHROMIUM) {
            const cdp = await page.createCDPSession();
            await cdp.send("Page.setFontSizes", { fontSizes: { standard: 32 } });
        }
        const seen = await measure(page);
        assert.deepEqual(seen.window.slice(2), FACTS.window.size.map((side) => 2 * side));
        assertWhole(seen);
        await page.close();
    });

    it("on a phone, without sideways scrolling, with targets a finger can take", phones, async () => {
        const page = await open(await browserWith());
        await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
        const seen = await measure(page);
        assertWhole(seen);
        const [scrollWidth, width] = seen.page;
        assert.ok(scrollWidth <= width, `${scrollWidth} px wide in ${width}`);
        assert.ok(seen.window[0] >= 0 && seen.window[0] + seen.window[2] <= width);
        for (const id of [...FIELDS, "Command1", "Command2"])
            assert.ok(seen[id].box[2] >= 24 && seen[id].box[3] >= 24, `${id}: ${seen[id].box}`);
        // The box too.
        await page.click("#Command1");
        await boxSays(page);
        const box = await page.$eval("#box", (box) => [box.getBoundingClientRect().right, box.scrollWidth > box.clientWidth]);
        const target = await page.$eval("#boxOk", (ok) => [ok.offsetWidth, ok.offsetHeight]);
        assert.ok(box[0] <= width && !box[1], `the box: ${box}`);
        assert.ok(target[0] >= 24 && target[1] >= 24, `Aceptar: ${target}`);
        await page.close();
    });
});
