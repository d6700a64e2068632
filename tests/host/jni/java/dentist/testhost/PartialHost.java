package dentist.testhost;

import java.util.ArrayList;

// A host that lacks most calls: some are absent, some have the wrong signature or are not
// static. Only shake() is a real host call.
public final class PartialHost {
    private static final ArrayList<String> calls = new ArrayList<>();

    public static String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static void shake() {
        calls.add("shake()");
    }

    public static int getVersion() {
        calls.add("getVersion()I");
        return 3;
    }

    public static void showAdView(boolean show) {
        calls.add("showAdView(Z)");
    }

    public static void trackEvent(String name, String param) {
        calls.add("trackEvent(2)");
    }

    public String getGamePackageName() {
        calls.add("getGamePackageName(instance)");
        return "instance";
    }
}
