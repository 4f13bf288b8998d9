package com.mirquell.plugin.credits;

import com.mirquell.fennerwick.WuffleGameActivity;

public final class MQCreditsActivity {
  public static native void nativeOpenLevel(int unitId);
  public static native void nativeToStarGame();

  public static void sendMSG_openUsercenter() {
    WuffleGameActivity.record("sendMSG_openUsercenter");
  }
}
