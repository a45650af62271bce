package com.vornikapi;

import java.util.ArrayList;
import java.util.List;

/** Stands in for the host's API class: records every call, with the UTF-16 length of each text. */
public class Api {
    public static String paramJson = "{}";
    /** The name of the method that throws next time it is called; null for none. */
    public static String throwIn = null;
    /** What hasAd answers. */
    public static boolean adReady = true;
    private static final List<String> calls = new ArrayList<>();
    private static Object activityGiven;

    static native void MsgFromNative(String msg);

    public static Api instance(Object activity) {
        activityGiven = activity;
        return new Api();
    }

    private static void record(String method, Object... args) {
        if (method.equals(throwIn)) {
            throwIn = null;
            throw new IllegalStateException("host failed in " + method);
        }
        StringBuilder b = new StringBuilder(method);
        for (Object a : args) {
            b.append('|').append(a);
            if (a instanceof String) b.append('#').append(((String) a).length());
        }
        calls.add(b.toString());
    }

    /** The calls so far, one a line, and forget them. */
    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static int callCount() {
        return calls.size();
    }

    public static boolean gotActivity() {
        return activityGiven != null && activityGiven == com.orefield.host.PlayerActivity.currentActivity;
    }

    /** Send a message to the game from a new Java thread and wait for that thread to end. */
    public static void sendFromThread(String msg) throws InterruptedException {
        Thread t = new Thread(() -> MsgFromNative(msg));
        t.start();
        t.join();
    }

    public String getCommonParamJson() {
        record("getCommonParamJson");
        return paramJson;
    }

    public void addLog(int channel, String eventName, String json) {
        record("addLog", channel, eventName, json);
    }

    public void vibrate(int duration, int amplitude) {
        record("vibrate", duration, amplitude);
    }

    public void loadAd(String adFormat) {
        record("loadAd", adFormat);
    }

    public boolean hasAd(String adFormat) {
        record("hasAd", adFormat);
        return adReady;
    }

    public void showAd(String adFormat, String json) {
        record("showAd", adFormat, json);
    }

    public void copyStr(String text) {
        record("copyStr", text);
    }

    public void rateUs() {
        record("rateUs");
    }

    public void setCustomData(String json) {
        record("setCustomData", json);
    }
}
