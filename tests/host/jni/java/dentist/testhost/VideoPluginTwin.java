package dentist.testhost;

// A twin of the rewarded-video plug-in's Java side: it answers from its fields and plays a
// video by sending the networks' events from a thread of its own, as the real networks do.
public final class VideoPluginTwin {
    public static int vungleInits;
    public static int adColonyInits;
    public static boolean vungleCached;
    public static String readyZone = "";
    public static String shownZone = "";
    public static boolean throwOnPlay;

    public static void initVungle() { vungleInits++; }
    public static void initAdColony() { adColonyInits++; }
    public static boolean isVungleCacheAvailable() { return vungleCached; }
    public static int getAdColonyZoneStatus(String zone) { return zone.equals(readyZone) ? 3 : 1; }

    public static void playVungleAd() {
        if (throwOnPlay)
            throw new IllegalStateException("no video");
        onNetworkThread(() -> {
            nativeOnVungleStarted();
            nativeOnVungleReward();
            nativeOnVungleAdViewed();
            nativeOnVungleFinished();
        });
    }

    public static void showAdColonyVideo(String zone) {
        shownZone = zone;
        onNetworkThread(() -> {
            nativeOnAdColonyStarted();
            nativeOnAdColonyReward(true, zone);
            nativeOnAdColonyFinished();
        });
    }

    // The networks telling what they have, unasked.
    public static void announce() {
        onNetworkThread(() -> {
            nativeOnVungleCacheAvailable();
            nativeOnAdColonyAvailabilityChange(true, "zone \u5e26 \ud83d\ude00");
        });
    }

    private static void onNetworkThread(Runnable events) {
        Thread thread = new Thread(events, "network");
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    static native void nativeOnVungleCacheAvailable();
    static native void nativeOnVungleStarted();
    static native void nativeOnVungleFinished();
    static native void nativeOnVungleReward();
    static native void nativeOnVungleAdViewed();
    static native void nativeOnAdColonyStarted();
    static native void nativeOnAdColonyFinished();
    static native void nativeOnAdColonyAvailabilityChange(boolean available, String zone);
    static native void nativeOnAdColonyReward(boolean success, String zone);
}
