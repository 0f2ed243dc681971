// Build-time: the analytics tags of the page, made from the settings' four ids. A tag whose id is
// empty is left out whole, so a page built with the default settings loads nothing from outside.

const ID_FORMS = {
  webCounterId: /^\d+$/,
  siteTagId: /^[A-Za-z0-9-]+$/,
  tagManagerId: /^[A-Za-z0-9-]+$/,
  pixelId: /^\d+$/,
};

// Where each tag loads its script from, when its id is set: the only outside scripts the page's
// content security policy lets in.
const SCRIPT_ORIGINS = {
  webCounterId: "https://mc.yandex.ru",
  siteTagId: "https://www.googletagmanager.com",
  tagManagerId: "https://www.googletagmanager.com",
  pixelId: "https://connect.facebook.net",
};

// Inserts an asynchronous script before the page's first script.
const INSERT_SCRIPT = `function (d, src) { var s = d.createElement("script"); s.async = true; s.src = src; var first = d.getElementsByTagName("script")[0]; first.parentNode.insertBefore(s, first); }`;

function webCounterHead(id) {
  const src = `${SCRIPT_ORIGINS.webCounterId}/metrika/tag.js`;
  return `<script>
(function (w, d, src, insert) {
  w.ym = w.ym || function () { (w.ym.a = w.ym.a || []).push(arguments); };
  w.ym.l = 1 * new Date();
  for (var i = 0; i < d.scripts.length; i++) if (d.scripts[i].src === src) return;
  insert(d, src);
})(window, document, ${JSON.stringify(src)}, ${INSERT_SCRIPT});
ym(${id}, "init", { webvisor: true, clickmap: true, accurateTrackBounce: true, trackLinks: true, referrer: document.referrer, url: location.href });
</script>`;
}

function webCounterBody(id) {
  return `<noscript><div><img src="https://mc.yandex.ru/watch/${id}" style="position:absolute; left:-9999px;" alt=""></div></noscript>`;
}

function siteTagHead(id) {
  return `<script async src="${SCRIPT_ORIGINS.siteTagId}/gtag/js?id=${id}"></script>
<script>
window.dataLayer = window.dataLayer || [];
function gtag() { dataLayer.push(arguments); }
gtag("js", new Date());
gtag("config", ${JSON.stringify(id)});
</script>`;
}

function tagManagerHead(id) {
  return `<script>
(function (w, d, id, insert) {
  w.dataLayer = w.dataLayer || [];
  w.dataLayer.push({ "gtm.start": new Date().getTime(), event: "gtm.js" });
  insert(d, ${JSON.stringify(SCRIPT_ORIGINS.tagManagerId)} + "/gtm.js?id=" + id);
})(window, document, ${JSON.stringify(id)}, ${INSERT_SCRIPT});
</script>`;
}

function tagManagerBody(id) {
  return `<noscript><iframe src="https://www.googletagmanager.com/ns.html?id=${id}" height="0" width="0" style="display:none;visibility:hidden"></iframe></noscript>`;
}

function pixelHead(id) {
  return `<script>
(function (w, d, src, insert) {
  if (w.fbq) return;
  var n = (w.fbq = function () { n.callMethod ? n.callMethod.apply(n, arguments) : n.queue.push(arguments); });
  if (!w._fbq) w._fbq = n;
  n.push = n;
  n.loaded = true;
  n.version = "2.0";
  n.queue = [];
  insert(d, src);
})(window, document, "${SCRIPT_ORIGINS.pixelId}/en_US/fbevents.js", ${INSERT_SCRIPT});
fbq("init", ${JSON.stringify(id)});
fbq("track", "PageView");
</script>`;
}

function pixelBody(id) {
  return `<noscript><img height="1" width="1" style="display:none" alt="" src="https://www.facebook.com/tr?id=${id}&amp;ev=PageView&amp;noscript=1"></noscript>`;
}

/** The ids in use; an id of the wrong form stops the build instead of reaching the markup. */
function checkedIds(analytics) {
  const ids = {};
  for (const [name, form] of Object.entries(ID_FORMS)) {
    const value = String(analytics?.[name] ?? "").trim();
    if (value && !form.test(value)) throw new Error(`settings: analytics.${name} has the wrong form: ${JSON.stringify(value)}`);
    ids[name] = value;
  }
  return ids;
}

/** `head` goes into the document head, `body` to the top of the body; both empty without ids. */
export function analyticsTags(analytics) {
  const ids = checkedIds(analytics);
  const head = [];
  const body = [];
  if (ids.webCounterId) {
    head.push(webCounterHead(ids.webCounterId));
    body.push(webCounterBody(ids.webCounterId));
  }
  if (ids.siteTagId) head.push(siteTagHead(ids.siteTagId));
  if (ids.tagManagerId) {
    head.push(tagManagerHead(ids.tagManagerId));
    body.push(tagManagerBody(ids.tagManagerId));
  }
  if (ids.pixelId) {
    head.push(pixelHead(ids.pixelId));
    body.push(pixelBody(ids.pixelId));
  }
  return { head: head.join("\n"), body: body.join("\n") };
}

/** The origins the tags in use load scripts from, each once. */
export function analyticsScriptOrigins(analytics) {
  const ids = checkedIds(analytics);
  const origins = Object.keys(SCRIPT_ORIGINS).filter((name) => ids[name]).map((name) => SCRIPT_ORIGINS[name]);
  return [...new Set(origins)];
}
