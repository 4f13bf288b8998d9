package com.mirquell.fennerwick;

import java.util.ArrayList;
import java.util.List;

// The host side the game calls: records every call so the test can check it.
public final class WuffleGameActivity {
  public static final List<String> calls = new ArrayList<>();
  public static final List<String> analytics = new ArrayList<>();

  public static synchronized void record(String call) {
    calls.add(call);
  }

  public static void sendMSG_PlayVedio() { record("sendMSG_PlayVedio"); }
  public static void sendMSG_ColoseAPPDialog() { record("sendMSG_ColoseAPPDialog"); }
  public static void sendMSG_MoreAPPClick() { record("sendMSG_MoreAPPClick"); }
  public static void sendMSG_openVideoActivity() { record("sendMSG_openVideoActivity"); }

  public static void sendMSG_UmengAnalytics(String name, int kind) {
    record("sendMSG_UmengAnalytics");
    analytics.add(name + "|" + kind);
  }

  public static boolean isNetWorkOk() {
    record("isNetWorkOk");
    return false;
  }
}
