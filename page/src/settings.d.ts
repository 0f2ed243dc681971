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
