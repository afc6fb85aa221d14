package com.brevant.zentracontroller;

import android.app.Activity;

// The studio's host activity as the game sees it: a home-key flag and the player's resume.
public class CustomZentraPlayerActivity extends Activity {
    public static Activity listeningFor;
    public static boolean isHomeButtonPressed;
    public static int resumeCount;

    public static void StartHomeButtonListner(Activity activity) {
        if (activity == null) {
            throw new NullPointerException("no activity to listen on");
        }
        listeningFor = activity;
    }

    public static boolean GetIsHomeButtonPressed() {
        return isHomeButtonPressed;
    }

    public static void ResetIsHomeButtonPressed() {
        isHomeButtonPressed = false;
    }

    public static void ResumeZentra() {
        resumeCount++;
    }

    // What the system does when the player leaves with the home key.
    public static void PressHome() {
        if (listeningFor != null) {
            isHomeButtonPressed = true;
        }
    }
}
