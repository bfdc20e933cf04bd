// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Salir ends the program as far as a browser lets a page: it closes the
// window where the browser allows (a window that has held this page alone),
// and where it does not (a tab with pages before this one), the page ends all
// the same: the window goes, with everything typed in it.

import assert from "node:assert/strict";
import { after, it } from "node:test";
import { pathToFileURL } from "node:url";

import { CHECKS, FACTS, PAGE, actUntil, fill, focused, launch, open, waitFor } from "./support.mjs";


// WebKit lets a page open a window of its own only where told to.
const browser = await launch({ webkitArgs: ["--javascript-can-open-windows-automatically=true"] });
after(() => browser.close());

// The page in a window of its own, opened as a link opens one (from the page,
// in a first tab).
async function openedWindow() {
    const opener = await open(browser);
    const url = pathToFileURL(PAGE).href;
    await opener.evaluate((page) => void window.open(page, "_blank", "popup"), url);
    const page = await waitFor(async () => {
        for (const candidate of await browser.pages()) {
            if (candidate !== opener && (await candidate.url()) === url)
                return candidate;
        }
        return null;
    }, "the new window");
    // Its first document makes way for the page's.
    await waitFor(() => page.evaluate(() => document.readyState === "complete" && typeof Comprobar === "function").catch(() => false),
                  "the page to load");
    return [opener, page];
}

it("closes a window that has held this page alone, even with unchecked text in it", async () => {
    const [opener, page] = await openedWindow();
    assert.equal(await page.evaluate(() => history.length), 1);
    await fill(page, ["12", "", "x", ""]);
    // The window may be gone before the click is answered.
    await actUntil(() => page.click("#Command2"), () => page.isClosed(), "the window to close");
    await opener.close();
});

it("ends the page where the window stays: nothing typed is left, and the reader hears that it ended", async () => {
    const page = await browser.newPage();
    await page.goto(`data:text/html,<title>Before</title>`);
    await page.goto(pathToFileURL(PAGE).href, { waitUntil: "load" });
    assert.ok(await page.evaluate(() => history.length > 1));
    await fill(page, CHECKS.wrong[0]);
    await page.click("#Command2");
    const ended = await waitFor(
        () => page.evaluate(() => document.getElementById("ended") && document.body.innerText),
        "the page to end");
    assert.equal(ended.trim(), FACTS.page.ended);
    assert.equal(await focused(page), "ended");
    assert.deepEqual(
        await page.evaluate(() => [document.querySelectorAll("input, button, dialog").length, document.body.innerHTML]).then(
            ([controls, html]) => [controls, CHECKS.wrong[0].some((part) => html.includes(part))]),
        [0, false]);
    assert.equal(await page.isClosed(), false);
    await page.close();
});
