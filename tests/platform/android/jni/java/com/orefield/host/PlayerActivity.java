package com.orefield.host;

/** Stands in for the engine's player activity: only the static field the bridge reads. */
public class PlayerActivity {
    public static Object currentActivity = new Object();
}
