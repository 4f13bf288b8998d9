package com.mirquell.nativetools;

public final class AndroidToolsForNative {
  public static native void nativePlayMovieEnd();
  public static native void nativeCloseApp();
  public static native void nativeCancleCloseApp();
}
