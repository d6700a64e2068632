package dentist.testhost;

import java.util.ArrayList;

// Implements every host call: records each call with its arguments and returns the values
// the test scripted in the public fields.
public final class RecordingHost {
    private static final ArrayList<String> calls = new ArrayList<>();

    public static String version = "2.3.4";
    public static String packageName = "org.dentistgame.kids";
    public static String onlineValue = "";
    public static boolean installed = false;

    // Every call since the last take, in order, as "name(argument,argument)".
    public static String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static String getVersion() {
        calls.add("getVersion()");
        return version;
    }

    public static void showAdView(int show) {
        calls.add("showAdView(" + show + ")");
    }

    public static void setAdViewPos(int position) {
        calls.add("setAdViewPos(" + position + ")");
    }

    public static void showInterAdView() {
        calls.add("showInterAdView()");
    }

    public static void shake() {
        calls.add("shake()");
    }

    public static void trackEvent(String name, String param, int value) {
        calls.add("trackEvent(" + name + "," + param + "," + value + ")");
    }

    public static void saveImageToGallery(String path) {
        calls.add("saveImageToGallery(" + path + ")");
    }

    public static boolean isInstallApp(String packageId) {
        calls.add("isInstallApp(" + packageId + ")");
        return installed;
    }

    public static String getGamePackageName() {
        calls.add("getGamePackageName()");
        return packageName;
    }

    public static String getOnLineConfig(String key) {
        calls.add("getOnLineConfig(" + key + ")");
        return onlineValue;
    }
}
