import com.mirquell.engine.GameGlue;
import com.mirquell.fennerwick.WuffleGameActivity;
import com.mirquell.nativetools.AndroidToolsForNative;

// Drives the game library as the app's Java side does and checks what the game asks of it.
// Arguments: resource folder, writable folder, "full" (a complete host) or "lacking".
public final class HostTest {
  static int failures = 0;

  static void check(boolean ok, String what) {
    System.out.println((ok ? "ok   " : "FAIL ") + what);
    if (!ok) failures++;
  }

  static void step(int frames) {
    for (int i = 0; i < frames; i++) GameGlue.nativeStep(1.0f / 60);
  }

  public static void main(String[] args) {
    boolean full = args[2].equals("full");
    GameGlue.nativeConfigure(args[0], args[1]);
    GameGlue.nativeInit(1280, 768);
    if (full) {
      check(WuffleGameActivity.calls.contains("sendMSG_PlayVedio"), "the game asks the host to play the intro video");
    }
    step(3);
    AndroidToolsForNative.nativePlayMovieEnd();
    AndroidToolsForNative.nativePlayMovieEnd();  // a second report is ignored
    step(120);
    GameGlue.nativeOnPause();
    step(5);
    GameGlue.nativeOnResume();
    GameGlue.nativeInit(1280, 768);  // a re-created rendering context: no relaunch
    step(5);
    if (full) {
      long videoRequests = WuffleGameActivity.calls.stream().filter(c -> c.equals("sendMSG_PlayVedio")).count();
      check(videoRequests == 1, "the intro video is asked for once, not again after a new context");
      String text = "彩虹 rainbow \uD83C\uDF08 颜色";
      GameGlue.nativeSendAnalytics(text, 0);
      check(WuffleGameActivity.analytics.contains(text + "|0"), "Chinese text and emoji reach Java intact");
    }
    GameGlue.nativeKeyBack();
    step(2);
    if (full) {
      check(WuffleGameActivity.calls.contains("sendMSG_ColoseAPPDialog"), "the back key asks for the close-app dialog");
    }
    AndroidToolsForNative.nativeCloseApp();
    step(2);
    if (full && args.length > 3) {
      for (String expected : args[3].split(",")) {
        check(WuffleGameActivity.analytics.contains(expected), "analytics message " + expected);
      }
    }
    System.out.println(failures == 0 ? "PASSED" : failures + " FAILED");
    System.exit(failures == 0 ? 0 : 1);
  }
}
