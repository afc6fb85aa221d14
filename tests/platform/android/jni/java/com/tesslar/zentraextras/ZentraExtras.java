package com.tesslar.zentraextras;

// The toast plug-in: remembers the last toast instead of drawing it.
public class ZentraExtras {
    public static String lastText = "";
    public static int lastLength = -1;
    public static int shown;

    public void makeToast(String text, int length) {
        if (length != 0 && length != 1) {
            throw new IllegalArgumentException("length " + length + " is neither short (0) nor long (1)");
        }
        lastText = text;
        lastLength = length;
        shown++;
    }
}
