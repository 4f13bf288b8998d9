package com.mirquell.engine;

public final class GameGlue {
  static {
    System.loadLibrary("fennerwick");
  }

  public static native void nativeConfigure(String resourceDir, String writableDir);
  public static native void nativeInit(int width, int height);
  public static native void nativeStep(float seconds);
  public static native void nativeTouchBegin(int id, float x, float y);
  public static native void nativeTouchMove(int id, float x, float y);
  public static native void nativeTouchEnd(int id, float x, float y);
  public static native void nativeTouchCancel(int id, float x, float y);
  public static native void nativeKeyBack();
  public static native void nativeKeyMenu();
  public static native void nativeOnPause();
  public static native void nativeOnResume();
  // Sends an analytics message through the game's bridge (text crosses both ways).
  public static native void nativeSendAnalytics(String name, int kind);
}
