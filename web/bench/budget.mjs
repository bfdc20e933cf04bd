// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page's budget, measured: its size (what a visit loads, and the whole
// folder) and how soon it can be used after navigation, in headless Chromium:
// the window drawn (the first contentful paint) with the focus in Entidad, and
// the check ready to answer; over visits each in a new tab of the running
// browser (as a file opened with the browser already open), and each in a
// context of its own (with a renderer process of its own to start first).
//     node budget.mjs [VISITS]

import { stat } from "node:fs/promises";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";

import { PAGE, launch } from "./support.mjs";

const visits = Number(process.argv[2] ?? 20);
const folder = dirname(PAGE);
const LOADED = ["index.html", "numarel.css", "numarel.js", "check.js", "numarel.svg"];

const bytes = async (names) => (await Promise.all(names.map((name) => stat(join(folder, name))))).reduce(
    (sum, file) => sum + file.size, 0);
const page = ["index.html", "numarel.css", "numarel.js", "check.js", "manifest.webmanifest", "numarel.svg",
              "numarel-256.png"];
console.log(`page: ${await bytes(LOADED)} bytes a visit loads (${LOADED.join(", ")}); ` +
            `${await bytes(page)} bytes in all with the manifest and its icons`);

// Noted by the page's first script from its very start: when the focus is in
// Entidad, and the first contentful paint.
const watch = () => {
    globalThis.numarelBudget = {};
    addEventListener("focusin", (event) => {
        if (event.target.id === "txtEnt")
            numarelBudget.focus ??= performance.now();
    });
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            numarelBudget.paint ??= entry.startTime;
    }).observe({ type: "paint", buffered: true });
};

const browser = await launch();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const own of [false, true]) {
    const seen = { usable: [], ready: [] };
    for (let i = 0; i < visits; ++i) {
        const context = own ? await browser.createBrowserContext() : browser.defaultBrowserContext();
        const tab = await context.newPage();
        await tab.evaluateOnNewDocument(watch);
        await tab.goto(pathToFileURL(PAGE).href, { waitUntil: "load" });
        const measured = await tab.evaluate(async () => {
            while (numarelBudget.paint === undefined || numarelBudget.focus === undefined)
                await new Promise((resolve) => setTimeout(resolve, 2));
            await Comprobar("", "", "", "");
            return { ...numarelBudget, ready: performance.now(), focused: document.activeElement.id };
        });
        if (measured.focused !== "txtEnt")
            throw new Error(`the focus is in ${measured.focused}`);
        // From navigation (time 0) to the later of the two.
        seen.usable.push(Math.max(measured.paint, measured.focus));
        seen.ready.push(measured.ready);
        await (own ? context.close() : tab.close());
    }
    console.log(own ? "each visit in a context of its own:" : "each visit in a new tab:");
    for (const [what, values] of Object.entries(seen))
        console.log(`  ${what}: median ${median(values).toFixed(1)} ms, worst ${Math.max(...values).toFixed(1)} ms ` +
                    `after navigation, ${values.length} visits`);
}
await browser.close();
