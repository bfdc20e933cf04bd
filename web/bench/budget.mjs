// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page's budget, measured beside its floor: the same page without any
// script (the same controls, drawn the same), built here from the page's own
// files. For each, in the browser NUMAREL_BROWSER names: what a visit loads
// (the files asked for of a server of its own, once it can be used), and how
// soon it can be used after navigation (drawn, its first contentful paint,
// with the focus in Entidad), visits of the two taken in turn, each in a new
// tab of the running browser (in WebKit, a MiniBrowser of its own); and for
// the page, how soon its check answers. A benchmark, not a test.
//     node budget.mjs [VISITS]

import { spawn } from "node:child_process";
import { copyFile, mkdtemp, readFile, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { pathToFileURL } from "node:url";

import { BROWSER, PAGE, WEBKIT, launch, serve, waitFor } from "./support.mjs";
import { MINIBROWSER } from "./webkit.mjs";

const visits = Number(process.argv[2] ?? 40);
const folder = dirname(PAGE);

// The floor: the page without its script.
const floor = await mkdtemp(join(tmpdir(), "numarel-floor-"));
const html = await readFile(PAGE, "utf8");
await writeFile(join(floor, "index.html"), html.replace(/<script[^>]*><\/script>\n?/g, ""));
for (const file of ["numarel.css", "numarel.svg"])
    await copyFile(join(folder, file), join(floor, file));

// Noted by a script run in the page from its very start (as an extension's
// is): when the focus is in Entidad and the first contentful paint; then,
// where the page has its check, when the check answers.
const watch = `(() => {
    const seen = globalThis.numarelBudget = {};
    addEventListener("focusin", (event) => {
        if (event.target.id === "txtEnt")
            seen.focus ??= performance.now();
    });
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            if (entry.name === "first-contentful-paint")
                seen.paint ??= entry.startTime;
    }).observe({ type: "paint", buffered: true });
    seen.done = new Promise((resolve) => addEventListener("load", async () => {
        while (seen.paint === undefined || seen.focus === undefined)
            await new Promise((wait) => setTimeout(wait, 2));
        if (typeof Comprobar === "function") {
            await Comprobar("", "", "", "");
            seen.ready = performance.now();
        }
        // Served, once its worker has kept its files (or a few seconds on).
        if (location.protocol !== "file:" && navigator.serviceWorker)
            await Promise.race([navigator.serviceWorker.ready, new Promise((wait) => setTimeout(wait, 5000))]);
        resolve({ paint: seen.paint, focus: seen.focus, ready: seen.ready, focused: document.activeElement.id });
    }));
})();`;

let browser;
async function visitInBrowser(url) {
    const tab = await browser.newPage();
    await tab.evaluateOnNewDocument(watch);
    await tab.goto(url, { waitUntil: "load" });
    const measured = await tab.evaluate(() => globalThis.numarelBudget.done);
    await tab.close();
    return measured;
}

async function visitInWebKit(url) {
    const scratch = await mkdtemp(join(tmpdir(), "numarel-budget-"));
    const script = join(scratch, "watch.js");
    await writeFile(script, `${watch}\nnumarelBudget.done.then((m) => console.info("numarel-budget " + JSON.stringify(m)));`);
    const minibrowser = spawn("stdbuf", ["-oL", "-eL", MINIBROWSER, "--enable-write-console-messages-to-stdout=true",
        `--profile-dir=${join(scratch, "profile")}`, `--user-script-at-start=${script}`, url],
    { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    minibrowser.stdout.on("data", (data) => { out += data; });
    minibrowser.stderr.on("data", (data) => { out += data; });
    try {
        const line = await waitFor(() => out.split("\n").find((l) => l.includes("numarel-budget ")), "the visit", 30_000);
        return JSON.parse(line.slice(line.indexOf("numarel-budget ") + 15));
    } finally {
        minibrowser.kill();
    }
}

const visit = WEBKIT ? visitInWebKit : visitInBrowser;
if (!WEBKIT)
    browser = await launch();

// What a first visit to the page in folder asks for, and its size: served
// as static servers serve files (dated: a browser may keep them), once the
// visit is over and the page's worker has kept its files, every request
// counted (the worker may ask for a file again).
async function bytes(where) {
    const server = await serve({ folder: where, dated: true });
    try {
        await visit(server.url);
        const names = server.asked.map((path) => basename(path) || "index.html");
        const sizes = await Promise.all(names.map((name) => stat(join(where, name)).then((file) => file.size)));
        return [sizes.reduce((sum, size) => sum + size, 0), names];
    } finally {
        await server.close();
    }
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// The mean of the middle 80 %: browsers round paint times (Chromium to 4 ms),
// which a median keeps and the mean of many visits evens out.
const middleMean = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.slice(Math.floor(sorted.length / 10), Math.ceil(sorted.length * 9 / 10));
    return middle.reduce((sum, v) => sum + v, 0) / middle.length;
};
const seen = { page: { usable: [], paint: [], focus: [], ready: [] }, floor: { usable: [], paint: [], focus: [], ready: [] } };
for (let i = 0; i < visits; ++i) {
    // The two in turn, each first as often as the other.
    for (const which of i % 2 ? ["floor", "page"] : ["page", "floor"]) {
        const measured = await visit(pathToFileURL(join(which === "page" ? folder : floor, "index.html")).href);
        if (measured.focused !== "txtEnt")
            throw new Error(`${which}: the focus is in ${measured.focused}`);
        seen[which].usable.push(Math.max(measured.paint, measured.focus));
        seen[which].paint.push(measured.paint);
        seen[which].focus.push(measured.focus);
        if (measured.ready !== undefined)
            seen[which].ready.push(measured.ready);
    }
}
const sizes = { page: await bytes(folder), floor: await bytes(floor) };
await browser?.close();

console.log(`${BROWSER}, ${visits} visits of each, taken in turn:`);
for (const which of ["page", "floor"]) {
    const [size, names] = sizes[which];
    const { usable, paint, focus, ready } = seen[which];
    console.log(`  ${which}: ${size} bytes a visit loads (${names.join(", ")}); usable: median ` +
                `${median(usable).toFixed(1)} ms, middle mean ${middleMean(usable).toFixed(1)} ms, worst ` +
                `${Math.max(...usable).toFixed(1)} ms after navigation (drawn ${middleMean(paint).toFixed(1)}, ` +
                `focused ${middleMean(focus).toFixed(1)})` +
                (ready.length ? `; its check answers: median ${median(ready).toFixed(1)} ms` : ""));
}
console.log(`  the page usable in ${(middleMean(seen.page.usable) / middleMean(seen.floor.usable)).toFixed(2)}x its ` +
            `floor's time (middle means; medians ${(median(seen.page.usable) / median(seen.floor.usable)).toFixed(2)}x)`);
