// The desktop around the host: its windows (xdotool, wmctrl under a window manager) and its tray
// menu, reached over D-Bus the way a tray host reaches it.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { waitFor } from "./wait.mjs";

const run = promisify(execFile);

async function output(command, args) {
  try {
    return (await run(command, args, { timeout: 10000 })).stdout.trim();
  } catch {
    return "";
  }
}

export async function visibleWindows(title) {
  const ids = await output("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]);
  return ids ? ids.split("\n") : [];
}

/**
 * The visible windows of that title that are ordinary top-level ones: every window the app makes,
 * popups and helpers included, carries its name.
 */
export async function normalWindows(title) {
  const normal = [];
  for (const id of await visibleWindows(title)) {
    if ((await output("xprop", ["-id", id, "_NET_WM_WINDOW_TYPE"])).includes("_NET_WM_WINDOW_TYPE_NORMAL")) normal.push(id);
  }
  return normal;
}

export async function windowGeometry(id) {
  const text = await output("xdotool", ["getwindowgeometry", "--shell", id]);
  return Object.fromEntries(text.split("\n").map((line) => line.split("=")).map(([k, v]) => [k, Number(v)]));
}

// The sizes of the icons the window offers the window manager, as xprop lists them (read whole:
// by default it reads only the start of the property).
export async function windowIconSizes(id) {
  const text = await output("xprop", ["-id", id, "-notype", "-len", "20000000", "_NET_WM_ICON"]);
  return [...text.matchAll(/Icon \((\d+) x (\d+)\)/g)].map(([, width, height]) => [Number(width), Number(height)]);
}

/** Every window of that title, shown or not, with what a window manager reads of it: for a failure's report. */
export async function describeWindows(title) {
  const ids = (await output("xdotool", ["search", "--name", `^${title}$`])).split("\n").filter(Boolean);
  const visible = new Set(await visibleWindows(title));
  const described = [];
  for (const id of ids) {
    const facts = await output("xprop", ["-id", id, "WM_CLASS", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "WM_STATE"]);
    described.push(`${id}${visible.has(id) ? " (visible)" : ""}: icons ${JSON.stringify(await windowIconSizes(id))}; ${facts.replace(/\n\s*/g, "; ")}`);
  }
  return described.join("\n");
}

// Asks for a size through the window manager; it may refuse, so this does not wait for it.
export async function resizeWindow(id, width, height) {
  await run("xdotool", ["windowsize", id, String(width), String(height)]);
  await new Promise((resolve) => setTimeout(resolve, 500));
}

// Asks the window manager to close the window, as the title bar's button does.
export async function closeWindow(title) {
  await run("wmctrl", ["-F", "-c", title]);
}

function itemPath(appId) {
  return `/org/ayatana/NotificationItem/${appId.replaceAll(".", "_")}`;
}

function menuPath(appId) {
  return `${itemPath(appId)}/Menu`;
}

async function findMenuOwner(appId) {
  const names = await output("gdbus", [
    "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
    "--method", "org.freedesktop.DBus.ListNames",
  ]);
  for (const name of names.match(/:1\.\d+/g) ?? []) {
    const xml = await output("gdbus", ["introspect", "--session", "--dest", name, "--object-path", menuPath(appId)]);
    if (xml.includes("com.canonical.dbusmenu")) return name;
  }
  return null;
}

export async function trayMenu(appId) {
  const owner = await waitFor(() => findMenuOwner(appId), "the tray menu on D-Bus");
  const call = (...args) =>
    output("gdbus", ["call", "--session", "--dest", owner, "--object-path", menuPath(appId), ...args]);
  const layout = await call("--method", "com.canonical.dbusmenu.GetLayout", "0", "1", "['label']");
  const items = [...layout.matchAll(/<\((\d+), \{'label': <'([^']*)'>\}/g)].map(([, id, label]) => ({
    id: Number(id),
    label,
  }));
  return {
    labels: items.map((item) => item.label),
    async click(label) {
      const item = items.find((candidate) => candidate.label === label);
      if (!item) throw new Error(`no tray item "${label}" in ${JSON.stringify(items)}`);
      await call("--method", "com.canonical.dbusmenu.Event", String(item.id), "clicked", '<"">', "0");
    },
  };
}

// The StatusNotifier item's properties, as a tray host reads them.
export async function trayItem(appId) {
  const owner = await waitFor(() => findMenuOwner(appId), "the tray item on D-Bus");
  return {
    async property(name) {
      const text = await output("gdbus", [
        "call", "--session", "--dest", owner, "--object-path", itemPath(appId),
        "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name,
      ]);
      return text.match(/^\(<'(.*)'>,\)$/)?.[1] ?? text;
    },
  };
}
