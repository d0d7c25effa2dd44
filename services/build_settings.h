#pragma once
// Account values of this build: the remote-settings environment, the built-in ad units and network
// names, and the address the connectivity probe opens. A release build overrides them with -D; the
// defaults are our own test values.

/// The remote-settings environment (a GUID). Never logged.
#ifndef TESSEL_ENVIRONMENT_KEY
#define TESSEL_ENVIRONMENT_KEY "5b0d6f0e-3c1a-4d7e-9a42-7e1f2c9b8d31"
#endif

/// Six interstitial ad units, tried in order ("$" separated).
#ifndef TESSEL_INTERSTITIAL_AD_UNITS
#define TESSEL_INTERSTITIAL_AD_UNITS                                                           \
    "tessel-interstitial-1$tessel-interstitial-2$tessel-interstitial-3$tessel-interstitial-4$" \
    "tessel-interstitial-5$tessel-interstitial-6"
#endif

/// Six banner ad units, tried in order ("$" separated).
#ifndef TESSEL_BANNER_AD_UNITS
#define TESSEL_BANNER_AD_UNITS \
    "tessel-banner-1$tessel-banner-2$tessel-banner-3$tessel-banner-4$tessel-banner-5$tessel-banner-6"
#endif

/// A public root address that answers quickly; the probe only needs some HTTP answer.
#ifndef TESSEL_INTERNET_CHECK_URL
#define TESSEL_INTERNET_CHECK_URL "https://www.example.com/"
#endif

/// Ad networks of the mediation lists ("|" separated); the server default names a fourth.
#ifndef TESSEL_AD_NETWORKS
#define TESSEL_AD_NETWORKS "tesselads|adex|readadex"
#endif
#ifndef TESSEL_AD_NETWORKS_REMOTE_DEFAULT
#define TESSEL_AD_NETWORKS_REMOTE_DEFAULT "tesselads|adex|readadex|kidsads"
#endif

/// Single ad units of the secondary networks.
#ifndef TESSEL_READADEX_BANNER_ID
#define TESSEL_READADEX_BANNER_ID "tessel-readadex-banner-1"
#endif
#ifndef TESSEL_READADEX_INTERSTITIAL_ID
#define TESSEL_READADEX_INTERSTITIAL_ID "tessel-readadex-interstitial-1"
#endif
#ifndef TESSEL_ADEX_BANNER_ID
#define TESSEL_ADEX_BANNER_ID "tessel-adex-banner-1"
#endif
#ifndef TESSEL_ADEX_INTERSTITIAL_ID
#define TESSEL_ADEX_INTERSTITIAL_ID "tessel-adex-interstitial-1"
#endif

/// The ads SDK's own network: app identifier and one unit of each kind.
#ifndef TESSEL_ADS_APP_ID
#define TESSEL_ADS_APP_ID "tessel-app-0001"
#endif
#ifndef TESSEL_ADS_BANNER_ID
#define TESSEL_ADS_BANNER_ID "tessel-banner-1"
#endif
#ifndef TESSEL_ADS_INTERSTITIAL_ID
#define TESSEL_ADS_INTERSTITIAL_ID "tessel-interstitial-1"
#endif

/// Placement ids of the kids' ad network (kept, never read remotely).
#ifndef TESSEL_KIDS_TAB_BANNER_ID
#define TESSEL_KIDS_TAB_BANNER_ID "tessel-kids-tab-banner"
#endif
#ifndef TESSEL_KIDS_MOB_BANNER_ID
#define TESSEL_KIDS_MOB_BANNER_ID "tessel-kids-mob-banner"
#endif
#ifndef TESSEL_KIDS_TAB_INTERSTITIAL_ID
#define TESSEL_KIDS_TAB_INTERSTITIAL_ID "tessel-kids-tab-interstitial"
#endif
#ifndef TESSEL_KIDS_MOB_INTERSTITIAL_ID
#define TESSEL_KIDS_MOB_INTERSTITIAL_ID "tessel-kids-mob-interstitial"
#endif
#ifndef TESSEL_KIDS_VIDEO_ID
#define TESSEL_KIDS_VIDEO_ID "tessel-kids-video"
#endif

/// The grown-ups' links of the settings popup and the love panel, and the feedback mail's address.
#ifndef TESSEL_PRIVACY_URL
#define TESSEL_PRIVACY_URL "https://www.example.com/tessel/privacy"
#endif
#ifndef TESSEL_SOCIAL_URL
#define TESSEL_SOCIAL_URL "https://social.example.com/tesselworld"
#endif
#ifndef TESSEL_WEB_SITE_URL
#define TESSEL_WEB_SITE_URL "https://www.example.com/tessel"
#endif
#ifndef TESSEL_VIDEO_URL
#define TESSEL_VIDEO_URL "https://video.example.com/tesselworld"
#endif
#ifndef TESSEL_DEVELOPER_PAGE_URL
#define TESSEL_DEVELOPER_PAGE_URL "market://search?q=pub:Tessel"
#endif
#ifndef TESSEL_SUPPORT_MAIL
#define TESSEL_SUPPORT_MAIL "support@example.com"
#endif
/// The maker's content server (ends in "/"); the more-apps catalogue is "moreapps.json" under it.
#ifndef TESSEL_SONGS_CDN_PREFIX
#define TESSEL_SONGS_CDN_PREFIX "https://cdn.tessel.world/"
#endif
/// The cross-promotion prompt's addresses before its first pick: a store page and a poster.
#ifndef TESSEL_CROSS_PROMO_URL
#define TESSEL_CROSS_PROMO_URL "market://details?id=com.tessel.shapes"
#endif
#ifndef TESSEL_CROSS_PROMO_THUMB_URL
#define TESSEL_CROSS_PROMO_THUMB_URL "https://cdn.tessel.world/promo/poster.png"
#endif
