package com.orefield.host;

/** Stands in for the native splash plug-in: counts its calls. */
public class SplashPlugin {
    public static int hidden = 0;

    public static void hideSplash() {
        hidden++;
    }
}
