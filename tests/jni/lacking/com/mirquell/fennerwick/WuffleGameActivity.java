package com.mirquell.fennerwick;

import java.util.ArrayList;
import java.util.List;

// A host that lacks most of the game's methods (an older or broken app shell).
public final class WuffleGameActivity {
  public static final List<String> calls = new ArrayList<>();
  public static final List<String> analytics = new ArrayList<>();

  public static synchronized void record(String call) {
    calls.add(call);
  }
}
