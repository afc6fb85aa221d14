package com.morvik.quit_helper;

// The quit plug-in: counts the exits instead of ending the process that runs the tests.
public class AN_QuitHelper {
    private static final AN_QuitHelper instance = new AN_QuitHelper();
    public static int exits;

    public static AN_QuitHelper Instance() {
        return instance;
    }

    public void AN_Exit() {
        exits++;
    }
}
