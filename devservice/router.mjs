// Route table: "METHOD /path/:param" entries compiled once, matched per request.
function compile(pattern) {
  const names = [];
  const source = pattern
    .split("/")
    .map((segment) => {
      if (!segment.startsWith(":")) return segment.replace(/[.+*?^${}()|[\]\\]/g, "\\$&");
      names.push(segment.slice(1));
      return "([^/]+)";
    })
    .join("/");
  return { regexp: new RegExp(`^${source}$`), names };
}

export function createRouter(routes) {
  const compiled = routes.map(([method, pattern, handler]) => ({ method, handler, ...compile(pattern) }));

  /** `{ handler, params }`, `{ allowed }` when only the method is wrong, or null. */
  return function match(method, path) {
    const allowed = [];
    for (const route of compiled) {
      const found = route.regexp.exec(path);
      if (!found) continue;
      if (route.method !== method) {
        allowed.push(route.method);
        continue;
      }
      let params;
      try {
        params = Object.fromEntries(route.names.map((name, i) => [name, decodeURIComponent(found[i + 1])]));
      } catch {
        continue; // a malformed escape in the path cannot name anything stored
      }
      return { handler: route.handler, params };
    }
    return allowed.length ? { allowed } : null;
  };
}
