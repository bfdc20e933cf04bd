// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page installed as an app opens and answers without the network: served
// and visited once, its worker keeps the page's own files; with the server
// stopped, the page reloads, opens anew in a tab, and answers. A new page
// served is what the next visit gets, and what was kept of the old one goes.
// Opened from its file, the page registers no worker. (An installed app's
// window is a window of the same browser, its worker the same.)

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, describe, it } from "node:test";

import { CHECKS, NOWASM, PAGE, WEBKIT, boxSays, consoleOf, fill, launch, open, reopen, serve, waitFor } from "./support.mjs";

const browser = await launch();
after(() => browser.close());

// What the worker is to keep: every file of the page but the worker, the
// icon that only installing asks for, and the check's build that this
// browser does not load.
const KEPT = readdirSync(dirname(PAGE))
    .filter((name) => !["worker.js", "numarel-256.png", NOWASM ? "check.js" : "check-plain.js"].includes(name))
    .sort();

// A copy of the page, to serve and change.
function copyOfThePage() {
    const folder = mkdtempSync(join(tmpdir(), "numarel-page-"));
    cpSync(dirname(PAGE), folder, { recursive: true });
    return folder;
}

// Once the page's worker is active, the names of the caches it keeps.
async function cacheNames(page) {
    await waitFor(() => page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true),
                                          new Promise((resolve) => setTimeout(() => resolve(false), 1000))])), "the worker to be active", 30_000);
    return page.evaluate(() => caches.keys());
}

// And what it keeps: each cache's name and the names of the files in it.
// Opening a cache makes it anew where it has just been deleted: only where
// no worker is taking over from another.
async function kept(page) {
    await cacheNames(page);
    return page.evaluate(async () => {
        const all = {};
        for (const name of await caches.keys())
            all[name] = (await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname.split("/").pop()).sort();
        return all;
    });
}

// A real account's code, as a user checks it offline: right.
const A_REAL_CODE = ["2100", "0418", "45", "0200051332"];

async function checks(page) {
    const said = CHECKS.right[1];
    await fill(page, A_REAL_CODE);
    await page.click("#Command1");
    assert.equal((await boxSays(page)).text, said);
    await page.keyboard.press("Escape");
}

describe("served, then without the network", () => {
    it("keeps the page's own files, then opens and answers with the server stopped", async () => {
        const server = await serve({ folder: copyOfThePage() });
        try {
            const page = await reopen(await counted(await browser.newPage()), server.url);
            const caches = await kept(page);
            if (!WEBKIT)
                assert.equal(await page.evaluate(() => globalThis.numarelRegistered), 1);
            assert.equal(Object.keys(caches).length, 1, JSON.stringify(caches));
            const [[name, files]] = Object.entries(caches);
            assert.match(name, /^numarel-[0-9a-f]{16}$/);
            assert.deepEqual(files, KEPT);
            await server.close();

            const heard = !WEBKIT && consoleOf(page);
            await reopen(page, server.url);
            await checks(page);
            // Opened anew, in a tab of its own.
            const another = await open(browser, server.url);
            await checks(another);
            if (heard)
                assert.deepEqual(await heard(), []);
            await another.close();
            await page.close();
        } finally {
            // A server left listening would keep the test's process alive.
            await server.close();
        }
    });

    it("gives the next visit a new page served, and keeps that one alone", async () => {
        const folder = copyOfThePage();
        const server = await serve({ folder });
        try {
            const page = await open(browser, server.url);
            const [before] = await cacheNames(page);
            // A new version of the page, its worker made anew as the build makes it.
            const html = join(folder, "index.html");
            writeFileSync(html, readFileSync(html, "utf8").replace("<title>", '<meta name="numarel-version" content="2">\n<title>'));
            execFileSync("/usr/bin/python3", [process.env.NUMAREL_WORKER, process.env.NUMAREL_WORKER_TEMPLATE, folder]);
            await reopen(page, server.url);
            assert.equal(await page.evaluate(() => document.querySelector('meta[name="numarel-version"]')?.content), "2");
            const now = await waitFor(async () => {
                const names = await cacheNames(page);
                return names.length === 1 && names[0] !== before && names;
            }, "the new page kept, and the old one gone", 30_000).catch(async (error) => {
                error.message += ` (it keeps ${JSON.stringify(await cacheNames(page))}, and kept ${before})`;
                throw error;
            });
            assert.notEqual(now[0], before);
            // The new page's files, all of them.
            assert.deepEqual(await kept(page), { [now[0]]: KEPT });
            // And that is what opens without the network.
            await server.close();
            await reopen(page, server.url);
            assert.equal(await page.evaluate(() => document.querySelector('meta[name="numarel-version"]')?.content), "2");
            await checks(page);
            await page.close();
        } finally {
            await server.close();
        }
    });
});

// Counts the page's calls to register a worker, from before its own scripts
// run (WebKit's WebDriver cannot run a script so early).
async function counted(page) {
    if (!WEBKIT) {
        await page.evaluateOnNewDocument(() => {
            const container = globalThis.ServiceWorkerContainer?.prototype;
            if (!container)
                return;
            const register = container.register;
            container.register = function (...args) {
                globalThis.numarelRegistered = (globalThis.numarelRegistered ?? 0) + 1;
                return register.apply(this, args);
            };
        });
    }
    return page;
}

it("registers no worker where it is opened from its file", async () => {
    const page = await reopen(await counted(await browser.newPage()));
    // Once its check has loaded, after which the page would have registered one.
    await page.evaluate(() => Comprobar("", "", "", ""));
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await page.evaluate(() => globalThis.numarelRegistered ?? 0), 0);
    // Where a browser lets a file ask at all.
    assert.deepEqual(await page.evaluate(async () => {
        try {
            return (await navigator.serviceWorker?.getRegistrations())?.length ?? 0;
        } catch {
            return 0;
        }
    }), 0);
    await page.close();
});
