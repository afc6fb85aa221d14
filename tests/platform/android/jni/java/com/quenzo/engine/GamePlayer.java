package com.quenzo.engine;

import android.app.Activity;

// The engine's player class: its static field holds the activity the game runs in.
public class GamePlayer {
    public static Activity currentActivity = new com.brevant.zentracontroller.CustomZentraPlayerActivity();
}
