package com.vornikapi;

/** A host API class of an older host: it has none of the calls after the parameters. */
public class OldApi {
    static native void MsgFromNative(String msg);

    public static OldApi instance(Object activity) {
        return new OldApi();
    }

    public String getCommonParamJson() {
        return "{\"pkg\":\"com.vornik\"}";
    }
}
