// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The window in the system's colours, light or dark as the user prefers, and
// in forced colours (high contrast) the system's alone; what is typed reads
// clearly in each (WCAG's 4.5:1 for text at the least).

import assert from "node:assert/strict";
import { after, describe, it } from "node:test";

import { CHROMIUM, FIREFOX, WEBKIT, boxSays, fill, launch, open } from "./support.mjs";

// The browser as the user set it: dark where asked, as each browser is told.
const browsers = {};
after(() => Promise.all(Object.values(browsers).map((browser) => browser.close())));
async function browserIn(scheme) {
    browsers[scheme] ??= await launch({
        firefoxPrefs: FIREFOX && scheme === "dark" ? { "layout.css.prefers-color-scheme.content-override": 0 } : {},
        webkitArgs: scheme === "dark" ? ["--dark-mode"] : [],
    });
    return browsers[scheme];
}
async function openIn(scheme, features = []) {
    const page = await open(await browserIn(scheme));
    if (CHROMIUM) {
        const cdp = await page.createCDPSession();
        await cdp.send("Emulation.setEmulatedMedia", {
            features: [{ name: "prefers-color-scheme", value: scheme }, ...features],
        });
    }
    return page;
}

// The window's colours as drawn: its background and text, and a field's.
const colours = (page) => page.evaluate(() => {
    const style = (id) => getComputedStyle(document.getElementById(id));
    return {
        window: style("Form1").backgroundColor, text: style("Form1").color,
        field: style("txtEnt").backgroundColor, typed: style("txtEnt").color,
        button: style("Command1").backgroundColor, caption: style("Command1").color,
    };
});
const channels = (colour) => colour.match(/[\d.]+/g).slice(0, 3).map(Number);
const lightness = (colour) => channels(colour).reduce((sum, c) => sum + c, 0) / 3;
// WCAG's contrast ratio of two colours.
function contrast(a, b) {
    const luminance = (colour) => {
        const [r, g, bl] = channels(colour).map((c) => {
            const s = c / 255;
            return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    };
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
}

describe("colours", () => {
    for (const scheme of ["light", "dark"]) {
        it(`are the system's ${scheme} ones where the user prefers ${scheme}, and what is typed reads clearly`, async () => {
            const page = await openIn(scheme);
            assert.equal(await page.evaluate((s) => matchMedia(`(prefers-color-scheme: ${s})`).matches, scheme), true);
            await fill(page, ["1234", "", "", ""]);
            const seen = await colours(page);
            const dark = scheme === "dark";
            assert.equal(lightness(seen.window) < 128, dark, JSON.stringify(seen));
            assert.equal(lightness(seen.text) > 128, dark, JSON.stringify(seen));
            assert.equal(lightness(seen.field) < 128, dark, JSON.stringify(seen));
            assert.ok(contrast(seen.typed, seen.field) >= 4.5, `typed digits ${seen.typed} on ${seen.field}`);
            assert.ok(contrast(seen.text, seen.window) >= 4.5, `captions ${seen.text} on ${seen.window}`);
            assert.ok(contrast(seen.caption, seen.button) >= 4.5, `buttons ${seen.caption} on ${seen.button}`);
            await page.close();
        });

        it(`draw the box's title, message and Aceptar readably where the user prefers ${scheme}`, async () => {
            const page = await openIn(scheme);
            await page.click("#Command1");
            await boxSays(page);
            const box = await page.evaluate(() => {
                const style = (id) => getComputedStyle(document.getElementById(id));
                return {
                    title: [style("boxTitle").color, style("boxTitle").backgroundColor],
                    message: [style("boxText").color, style("box").backgroundColor],
                    aceptar: [style("boxOk").color, style("boxOk").backgroundColor],
                };
            });
            for (const [part, [text, background]] of Object.entries(box))
                assert.ok(contrast(text, background) >= 4.5, `${part}: ${text} on ${background}`);
            assert.equal(lightness(box.message[1]) < 128, scheme === "dark", JSON.stringify(box));
            await page.close();
        });
    }

    it("give way to the system's in forced colours", { skip: !CHROMIUM && "Chromium alone emulates forced colours" }, async () => {
        const page = await openIn("light", [{ name: "forced-colors", value: "active" }]);
        assert.equal(await page.evaluate(() => matchMedia("(forced-colors: active)").matches), true);
        // Each colour is one of the system's: the page asks for none of its own.
        const system = await page.evaluate(() => {
            const probe = document.createElement("div");
            document.body.append(probe);
            const seen = new Set();
            for (const name of ["Canvas", "CanvasText", "ButtonFace", "ButtonText", "Field", "FieldText",
                                "GrayText", "Highlight", "HighlightText", "LinkText", "ButtonBorder"]) {
                probe.style.color = name;
                seen.add(getComputedStyle(probe).color);
            }
            probe.remove();
            return [...seen];
        });
        for (const colour of Object.values(await colours(page)))
            assert.ok(system.includes(colour), `${colour} is not a system colour (${system})`);
        await page.close();
    });
});

