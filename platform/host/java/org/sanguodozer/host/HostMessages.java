package org.sanguodozer.host;

/**
 * The host's way into the game: a text message for a named scene object and
 * method. Any thread may call it; the game queues the message and delivers it on
 * its main thread before its next frame.
 */
public final class HostMessages {
    private HostMessages() {}

    /**
     * Sends {@code message} to the method {@code method} of the scene object
     * {@code objectName}. A null message is sent as an empty text; a message with
     * a null object or method is dropped by the game with a warning.
     */
    public static native void sendMessage(String objectName, String method, String message);
}
