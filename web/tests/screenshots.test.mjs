// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The README's pictures of the page, taken in Chromium where a folder for them
// is given (NUMAREL_SCREENSHOTS, as scripts/screenshots.sh gives it): the
// window with an account code typed in, and the box that Comprobar opens.

import { join } from "node:path";
import { after, it } from "node:test";

import { boxSays, fill, launch, open } from "./support.mjs";

const folder = process.env.NUMAREL_SCREENSHOTS;

const browser = folder && (await launch());
after(() => browser?.close());

it("takes the README's pictures", { skip: !folder && "no folder for the README's pictures given" }, async () => {
    const page = await open(browser);
    await page.setViewport({ width: 328, height: 286 });
    await fill(page, ["2100", "0418", "45", "0200051332"]);
    await page.screenshot({ path: join(folder, "web.png") });
    await page.click("#Command1");
    await boxSays(page);
    await page.screenshot({ path: join(folder, "web-message.png") });
    await page.close();
});
