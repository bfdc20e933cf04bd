// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// WebKitGTK, Safari's engine, driven as the tests drive Chromium and Firefox:
// the part of puppeteer's Browser and Page that they use, over WebKitGTK's
// classic WebDriver (WebKitWebDriver, which starts its MiniBrowser). Keys and
// clicks are WebDriver's actions, which WebKit turns into the platform's own
// input events. It runs in an X session (the tests' own, session.sh).

import { spawn } from "node:child_process";
import { createServer } from "node:net";

export const MINIBROWSER = process.env.NUMAREL_MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// WebDriver's codes for the keys the tests press, by puppeteer's names.
const KEYS = {
    Enter: "\uE007", Tab: "\uE004", Escape: "\uE00C", Backspace: "\uE003", Delete: "\uE017",
    Control: "\uE009", Shift: "\uE008", Alt: "\uE00A", ArrowLeft: "\uE012", ArrowRight: "\uE014",
    Home: "\uE011", End: "\uE010", " ": " ",
};
const key = (name) => KEYS[name] ?? name;

async function freePort() {
    const server = createServer();
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const { port } = server.address();
    await new Promise((resolve) => server.close(resolve));
    return port;
}

class WebDriverError extends Error {}

class Keyboard {
    constructor(page) {
        this.page = page;
    }

    #keys(actions) {
        return this.page.actions([{ type: "key", id: "keyboard", actions }]);
    }

    // One key at a time, each a character of its own (a whole one, both
    // halves of an emoji together).
    async type(text) {
        for (const character of text)
            await this.#keys([{ type: "keyDown", value: key(character) }, { type: "keyUp", value: key(character) }]);
    }

    press(name) {
        return this.#keys([{ type: "keyDown", value: key(name) }, { type: "keyUp", value: key(name) }]);
    }

    // WebDriver releases every key at the end of an action list: a key held
    // down is kept here, and pressed with those after it.
    held = [];

    async down(name) {
        this.held.push(key(name));
    }

    async up(name) {
        this.held = this.held.filter((value) => value !== key(name));
    }
}

class Mouse {
    constructor(page) {
        this.page = page;
    }

    click(x, y) {
        return this.page.pointer({ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" });
    }
}

class WebKitPage {
    constructor(browser, handle) {
        this.browser = browser;
        this.handle = handle;
        this.keyboard = new Keyboard(this);
        this.mouse = new Mouse(this);
        this.closed = false;
    }

    // Each command goes to this page's window, made the current one first.
    async call(method, path, body) {
        if (this.closed)
            throw new WebDriverError("the page is closed");
        if (this.browser.current !== this.handle) {
            await this.browser.call("POST", "/window", { handle: this.handle });
            this.browser.current = this.handle;
        }
        return this.browser.call(method, path, body);
    }

    async goto(url) {
        await this.call("POST", "/url", { url });
        return null;
    }

    url() {
        return this.call("GET", "/url");
    }

    // Whether the window is gone, by the browser's own list of them.
    async isClosed() {
        if (!this.closed && !(await this.browser.handles()).includes(this.handle))
            this.closed = true;
        return this.closed;
    }

    // WebDriver ends the session with its last window: that one is kept,
    // blank, for the next page.
    async close() {
        if (await this.isClosed())
            return;
        if ((await this.browser.handles()).length === 1) {
            await this.goto("about:blank");
            this.browser.first = this.handle;
        } else {
            await this.call("DELETE", "/window");
            this.browser.current = null;
        }
        this.closed = true;
        this.browser.open.delete(this.handle);
    }

    // As puppeteer's: a function, called with the arguments given (each
    // serialised as JSON), whose value or promised value comes back; or a
    // script's text, run as it stands.
    async evaluate(code, ...args) {
        if (typeof code === "string")
            return this.call("POST", "/execute/sync", { script: code, args: [] });
        const script = `const done = arguments[arguments.length - 1];
            Promise.resolve().then(() => (${code}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
                .then((value) => done({ value }), (error) => done({ error: String(error?.stack ?? error) }));`;
        const { value, error } = await this.call("POST", "/execute/async", { script, args });
        if (error !== undefined)
            throw new Error(error);
        return value;
    }

    $eval(selector, code, ...args) {
        return this.evaluate(new Function("selector", "args", `
            const element = document.querySelector(selector);
            if (!element)
                throw new Error("no element matches " + selector);
            return (${code})(element, ...args);`), selector, args);
    }

    $$eval(selector, code, ...args) {
        return this.evaluate(new Function("selector", "args",
            `return (${code})([...document.querySelectorAll(selector)], ...args);`), selector, args);
    }

    async $(selector) {
        const found = await this.evaluate((s) => document.querySelector(s) !== null, selector);
        return found && {
            boundingBox: () => this.$eval(selector, (element) => {
                const box = element.getBoundingClientRect();
                return { x: box.x, y: box.y, width: box.width, height: box.height };
            }),
        };
    }

    focus(selector) {
        return this.$eval(selector, (element) => element.focus());
    }

    async element(selector) {
        const found = await this.call("POST", "/element", { using: "css selector", value: selector });
        return found[ELEMENT];
    }

    // A real click, at the element's centre.
    async click(selector) {
        const element = await this.element(selector);
        await this.pointer({ type: "pointerMove", x: 0, y: 0, origin: { [ELEMENT]: element } });
    }

    pointer(move) {
        return this.actions([{
            type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
            actions: [move, { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }],
        }]);
    }

    // Actions, with the keys held down (Control, say) around them.
    async actions(sources) {
        const held = this.keyboard.held;
        if (held.length) {
            const keys = sources.find((source) => source.type === "key");
            keys.actions = [...held.map((value) => ({ type: "keyDown", value })), ...keys.actions,
                            ...held.map((value) => ({ type: "keyUp", value }))];
        }
        await this.call("POST", "/actions", { actions: sources });
    }

    // The window's size made such that its page shows width x height.
    async setViewport({ width, height }) {
        let shown;
        for (let i = 0; i < 5; ++i) {
            shown = await this.evaluate(() => [innerWidth, innerHeight]);
            if (shown[0] === width && shown[1] === height)
                return;
            const rect = await this.call("GET", "/window/rect");
            await this.call("POST", "/window/rect", {
                width: rect.width + width - shown[0], height: rect.height + height - shown[1],
            });
        }
        throw new Error(`the page shows ${shown.join(" x ")}, not ${width} x ${height}`);
    }

    async screenshot({ path }) {
        const { writeFile } = await import("node:fs/promises");
        await writeFile(path, Buffer.from(await this.call("GET", "/screenshot"), "base64"));
    }
}

class WebKitBrowser {
    constructor(driver, port, session, first) {
        this.driver = driver;
        this.port = port;
        this.session = session;
        this.current = first;
        this.first = first;
        this.open = new Map();
    }

    async call(method, path, body) {
        const where = path.startsWith("/session") || path === "/status" ? path : `/session/${this.session}${path}`;
        const response = await fetch(`http://127.0.0.1:${this.port}${where}`, {
            method, headers: { "content-type": "application/json" }, body: body && JSON.stringify(body),
        });
        const { value } = await response.json();
        if (!response.ok)
            throw new WebDriverError(`${method} ${path}: ${value?.error}: ${value?.message}`);
        return value;
    }

    handles() {
        return this.call("GET", "/window/handles");
    }

    // The window the session starts with is the first page; each later one
    // is a new window.
    async newPage() {
        let handle = this.first;
        this.first = null;
        if (!handle) {
            // WebDriver opens a window from the current one: where that was
            // closed, another that is open is made the current one first.
            if (!this.current) {
                [this.current] = await this.handles();
                await this.call("POST", "/window", { handle: this.current });
            }
            ({ handle } = await this.call("POST", "/window/new", { type: "window" }));
        }
        const page = new WebKitPage(this, handle);
        this.open.set(handle, page);
        return page;
    }

    // Every window, those the page opened too.
    async pages() {
        const pages = [];
        for (const handle of await this.handles()) {
            if (!this.open.has(handle))
                this.open.set(handle, new WebKitPage(this, handle));
            pages.push(this.open.get(handle));
        }
        return pages;
    }

    async close() {
        await this.call("DELETE", `/session/${this.session}`).catch(() => {});
        this.driver.kill();
    }
}

// Starts WebKitWebDriver and a session in MiniBrowser: options are
// MiniBrowser's own (WebKit's settings, as --name=value), and the environment
// the browser starts in (JavaScriptCore's options, as JSC_name=value).
export async function launchWebKit({ browserArgs = [], env = process.env } = {}) {
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: ["ignore", "ignore", "inherit"], env });
    const browser = new WebKitBrowser(driver, port);
    const deadline = Date.now() + 30_000;
    for (;;) {
        try {
            await browser.call("GET", "/status");
            break;
        } catch (error) {
            if (Date.now() > deadline || driver.exitCode !== null)
                throw new Error(`WebKitWebDriver does not answer: ${error}`);
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }
    const { sessionId } = await browser.call("POST", "/session", {
        capabilities: {
            alwaysMatch: {
                "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation", ...browserArgs] },
            },
        },
    });
    browser.session = sessionId;
    [browser.first] = await browser.handles();
    browser.current = browser.first;
    return browser;
}
