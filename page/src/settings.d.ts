// Deployment settings, baked into the page when it is built.
declare const QUILLO_SETTINGS: {
  productName: string;
  appId: string;
  privateHost: string;
  pageIcon: string;
  serviceUrl: string;
  supportPhone: string;
  /** The support telephone as a tel: link. */
  supportPhoneHref: string;
  supportEmail: string;
  chatLink: string;
  authEmailPlaceholder: string;
  analytics: { webCounterId: string; siteTagId: string; tagManagerId: string; pixelId: string };
};

/** The address of the recorder's module, a file of the page's own origin. */
declare const QUILLO_RECORDER_URL: string;
