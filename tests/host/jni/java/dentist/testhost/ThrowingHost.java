package dentist.testhost;

// Implements every host call by throwing, as a host whose services are broken would.
public final class ThrowingHost {
    private static RuntimeException broken(String call) {
        return new IllegalStateException(call + " is broken");
    }

    public static String getVersion() {
        throw broken("getVersion");
    }

    public static void showAdView(int show) {
        throw broken("showAdView");
    }

    public static void setAdViewPos(int position) {
        throw broken("setAdViewPos");
    }

    public static void showInterAdView() {
        throw broken("showInterAdView");
    }

    public static void shake() {
        throw broken("shake");
    }

    public static void trackEvent(String name, String param, int value) {
        throw broken("trackEvent");
    }

    public static void saveImageToGallery(String path) {
        throw broken("saveImageToGallery");
    }

    public static boolean isInstallApp(String packageId) {
        throw broken("isInstallApp");
    }

    public static String getGamePackageName() {
        throw broken("getGamePackageName");
    }

    public static String getOnLineConfig(String key) {
        throw broken("getOnLineConfig");
    }
}
