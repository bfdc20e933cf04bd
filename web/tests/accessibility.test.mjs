// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// What a screen reader is given, read from Chromium's accessibility tree
// through its DevTools Protocol, as the desktop program's tests read AT-SPI
// and UI Automation; and axe-core's audit of the page in each state a user
// meets it in: as it opens, with a message up, on a phone, in forced colours
// (high contrast) and dark. What Orca says of it is listening.test.mjs's;
// its colours are colours.test.mjs's.

import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { after, describe, it } from "node:test";

import { BOX_BUTTON, BOX_TITLE, CAPTIONS, CHECKS, LABELS, boxOpen, boxSays, fill, focused, launch, open, waitFor } from "./support.mjs";

const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

const browser = await launch();
after(() => browser.close());

// The nodes a screen reader is given (those Chromium does not ignore), each as
// {role, name, description, focused, modal, level}.
async function tree(page) {
    const cdp = await page.createCDPSession();
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    await cdp.detach();
    const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
    return nodes
        .filter((node) => !node.ignored)
        .map((node) => ({
            role: node.role?.value,
            name: node.name?.value ?? "",
            description: node.description?.value ?? "",
            focused: property(node, "focused") === true,
            focusable: property(node, "focusable") === true,
            modal: property(node, "modal") === true,
            level: property(node, "level"),
            value: node.value?.value,
        }));
}

const named = (nodes, role) => nodes.filter((node) => node.role === role).map((node) => node.name);
const focusedNode = (nodes) => nodes.find((node) => node.focused && node.role !== "RootWebArea");

// The violations axe-core finds in the page as it stands, by rule and element.
async function violations(page) {
    await page.evaluate(axeSource);
    return page.evaluate(async () => {
        const { violations: found } = await globalThis.axe.run(document, { resultTypes: ["violations"] });
        return found.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    });
}

async function emulate(page, features) {
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setEmulatedMedia", { features });
    return cdp;
}

describe("a screen reader", () => {
    it("meets the window: its title, heading, fields named by their labels, buttons, focus in Entidad", async () => {
        const page = await open(browser);
        const nodes = await tree(page);
        assert.deepEqual(named(nodes, "RootWebArea"), ["Cuenta bancaria"]);
        assert.deepEqual(
            nodes.filter((n) => n.role === "heading").map((n) => [n.name, n.level]),
            [[CAPTIONS.Label2, 1]]);
        assert.deepEqual(named(nodes, "textbox"), LABELS);
        assert.deepEqual(named(nodes, "button"), [CAPTIONS.Command1, CAPTIONS.Command2]);
        // The labels are read as text and take no focus.
        for (const label of LABELS)
            assert.ok(nodes.some((n) => n.role === "StaticText" && n.name === label && !n.focusable), label);
        assert.deepEqual(focusedNode(nodes), { ...focusedNode(nodes), role: "textbox", name: "Entidad:" });
        // What a field holds, as typed.
        await fill(page, ["12a4", "", "", ""]);
        const typed = (await tree(page)).find((n) => n.role === "textbox" && n.name === "Entidad:");
        assert.equal(typed.value, "12a4");
        await page.close();
    });

    it("is given the box as a modal dialog named by its title and message, focused, then is back on Comprobar", async () => {
        const page = await open(browser);
        await fill(page, CHECKS.wrong[0]);
        await page.click("#Command1");
        await boxSays(page);
        const up = await tree(page);
        const box = up.find((n) => n.role === "dialog");
        assert.deepEqual(box && [box.name, box.description ?? "", box.modal],
                         [`${BOX_TITLE} ${CHECKS.wrong[1]}`, "", true]);
        assert.deepEqual([focusedNode(up).role, focusedNode(up).name], ["dialog", `${BOX_TITLE} ${CHECKS.wrong[1]}`]);
        // Its title and message are its name, and nothing else reads them out again.
        assert.ok(!up.some((n) => n.role === "StaticText" && n.name.includes(CHECKS.wrong[1])));
        // The window behind is hidden from it while the box is up.
        assert.deepEqual(named(up, "textbox"), []);
        assert.deepEqual(named(up, "button"), [BOX_BUTTON]);

        await page.keyboard.press("Enter");
        await waitFor(async () => !(await boxOpen(page)) && (await focused(page)) === "Command1",
                      "the box to close, and the focus to come back to Comprobar");
        const back = await tree(page);
        assert.deepEqual([focusedNode(back).role, focusedNode(back).name], ["button", CAPTIONS.Command1]);
        assert.deepEqual(named(back, "textbox"), LABELS);
        await page.close();
    });
});

describe("axe-core finds nothing to mend", () => {
    const states = {
        "as the page opens": async () => {},
        "with a message up": async (page) => {
            await fill(page, CHECKS.malformed[0]);
            await page.click("#Command1");
            await boxSays(page);
        },
        "on a phone": (page) => page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true }),
        "in forced colours": (page) => emulate(page, [{ name: "forced-colors", value: "active" }]),
        "in the dark": (page) => emulate(page, [{ name: "prefers-color-scheme", value: "dark" }]),
        "in the dark, with a message up": async (page) => {
            await emulate(page, [{ name: "prefers-color-scheme", value: "dark" }]);
            await page.click("#Command1");
            await boxSays(page);
        },
    };
    for (const [state, reach] of Object.entries(states)) {
        it(state, async () => {
            const page = await open(browser);
            await reach(page);
            assert.deepEqual(await violations(page), []);
            await page.close();
        });
    }
});
